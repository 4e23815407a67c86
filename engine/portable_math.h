#pragma once
// The few transcendental functions the engine uses, computed the same way on every platform: the C
// libraries of the desktop and of the web build round some results differently, which moves a node by
// a hair and, now and then, a pixel or a touch across an edge. These are built from IEEE additions and
// multiplications alone, in double-double precision, so they round correctly but for ties nobody meets.
namespace engine::portable {

double sin(double x);
double cos(double x);
double exp(double x);
double pow(double x, double y);
double hypot(double x, double y);

inline float sin(float x) {
    return static_cast<float>(sin(static_cast<double>(x)));
}
inline float cos(float x) {
    return static_cast<float>(cos(static_cast<double>(x)));
}
inline float exp(float x) {
    return static_cast<float>(exp(static_cast<double>(x)));
}

} // namespace engine::portable
