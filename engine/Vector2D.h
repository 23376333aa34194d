#pragma once
// The 2D vector shared by the whole game: positions, velocities, directions
// and polygon points. Exactly two floats, so arrays of it can be read from
// and written to files as they are.

struct Vector2D
{
    float x;
    float y;

    Vector2D() : x(0.0f), y(0.0f) {}
    Vector2D(float x_, float y_) : x(x_), y(y_) {}

    Vector2D operator+(const Vector2D& o) const { return Vector2D(x + o.x, y + o.y); }
    Vector2D operator-(const Vector2D& o) const { return Vector2D(x - o.x, y - o.y); }
    Vector2D operator-() const { return Vector2D(-x, -y); }
    Vector2D operator*(float f) const { return Vector2D(x * f, y * f); }
    Vector2D& operator+=(const Vector2D& o) { x += o.x; y += o.y; return *this; }
    Vector2D& operator-=(const Vector2D& o) { x -= o.x; y -= o.y; return *this; }
    Vector2D& operator*=(float f) { x *= f; y *= f; return *this; }
    bool operator==(const Vector2D& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2D& o) const { return !(*this == o); }
};

static_assert(sizeof(Vector2D) == 8, "Vector2D must stay two packed floats");
