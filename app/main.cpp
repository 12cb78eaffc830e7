/*
 * Hands the whole run to start-up, whose result becomes the exit status.
 */
#include "startup.h"

int main(int argc, char **argv)
{
    return eventsum::startup::run(argc, argv);
}
