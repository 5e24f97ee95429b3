#pragma once

// Elementary functions built from +, -, *, / and floor only. The C libraries of the platforms we
// build on (glibc, the MinGW runtime) round exp, log, sin and cos differently in the last bit, and
// the bank must come out byte-identical everywhere; these give the same bits on any IEEE machine.
namespace cabgen {

constexpr double kPi = 3.14159265358979323846;

double detExp (double x);
double detLog (double x);           // x > 0
double detPow (double x, double y); // x > 0
double detSinTurns (double turns);  // sin(2 pi turns)
double detCosTurns (double turns);  // cos(2 pi turns)
double detAtan (double x);          // radians
double dbToGain (double db);
double gainToDb (double gain);

} // namespace cabgen
