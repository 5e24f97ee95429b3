#pragma once

// A plain complex number; std::complex's multiply takes a slow library path for infinities.
namespace cabgen {

struct Cx
{
	double re = 0.0;
	double im = 0.0;
};

inline Cx operator+ (Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }
inline Cx operator- (Cx a, Cx b) { return {a.re - b.re, a.im - b.im}; }
inline Cx operator* (Cx a, Cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline Cx operator* (double s, Cx a) { return {s * a.re, s * a.im}; }
inline Cx& operator+= (Cx& a, Cx b)
{
	a = a + b;
	return a;
}
inline Cx& operator*= (Cx& a, Cx b)
{
	a = a * b;
	return a;
}
inline double norm2 (Cx a) { return a.re * a.re + a.im * a.im; }
inline Cx conj (Cx a) { return {a.re, -a.im}; }

} // namespace cabgen
