// What the soak run asks of the system, one definition per system (posix/, win32/).
#pragma once

// Resident memory of the process in KiB, where the system tells it cheaply; 0 otherwise.
long ResidentKiB();

// Clears ZERKA_SIM_CONFIG, so that the simulated controller opens its built-in network.
void UseBuiltInNetwork();
