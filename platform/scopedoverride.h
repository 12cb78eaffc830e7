#pragma once

#include <type_traits>
#include <utility>

namespace platform {

// Puts `value` into a test seam for as long as it lives, then restores what
// was there before, so overrides nest. The seams are functions that stand in
// for a real service (the random generator, the resource folder, the audio
// output); an empty function means "no override".
template <typename T> class [[nodiscard]] ScopedOverride
{
public:
    ScopedOverride(T &slot, std::type_identity_t<T> value)
        : m_slot(slot)
        , m_previous(std::exchange(slot, std::move(value)))
    {
    }
    ~ScopedOverride() { m_slot = std::move(m_previous); }
    ScopedOverride(const ScopedOverride &) = delete;
    ScopedOverride &operator=(const ScopedOverride &) = delete;

private:
    T &m_slot;
    T m_previous;
};

} // namespace platform
