/*
 * Hands out the fixed layout of eighteen cars by car number, counted from 1. Three constant tables
 * run in the same order, so row n - 1 of each belongs to car n, and a new car needs a row in all
 * three and a higher limit in valid_car(). geometry() flattens the wheel and body rows into one
 * array that build_body() reads by slot, while attachments() returns its row as stored.
 */
#include "art/cars/car_geometry.h"

namespace nl::game::cars {
namespace {

// Wheels 0 and 3 are the front pair and 1 and 2 the rear; 0 and 1 are at positive x. The body uses
// the mean z of a pair, so car 1's uneven front wheels put its arch at 1.4105.
struct Wheels {
  float x0, z0, x1, z1, x2, z2, x3, z3;
};
// Wheel x and z per car (y is always kWheelY). Car 1's wheel 3 really stands further back
// than its wheel 0: that is how its model was built.
constexpr std::array<Wheels, 18> kWheels{{
    {0.69f, 1.641f, 0.69f, -1.293f, -0.69f, -1.293f, -0.69f, 1.18f},
    {0.708f, 1.258f, 0.708f, -1.32f, -0.708f, -1.32f, -0.708f, 1.258f},
    {0.77f, 1.47f, 0.77f, -1.33f, -0.77f, -1.33f, -0.77f, 1.47f},
    {0.79f, 1.383f, 0.79f, -1.33f, -0.79f, -1.33f, -0.79f, 1.383f},
    {0.76f, 1.641f, 0.76f, -1.117f, -0.748f, -1.117f, -0.748f, 1.641f},
    {0.82f, 1.323f, 0.82f, -1.33f, -0.82f, -1.33f, -0.82f, 1.323f},
    {0.84f, 1.303f, 0.84f, -1.486f, -0.84f, -1.486f, -0.84f, 1.303f},
    {0.84f, 1.303f, 0.9f, -1.468f, -0.9f, -1.468f, -0.84f, 1.303f},
    {0.847f, 1.428f, 0.847f, -1.28f, -0.847f, -1.28f, -0.847f, 1.428f},
    {0.847f, 1.428f, 0.854f, -1.28f, -0.863f, -1.28f, -0.847f, 1.428f},
    {0.93f, 1.582f, 0.973f, -1.28f, -0.973f, -1.28f, -0.93f, 1.582f},
    {0.81f, 1.441f, 0.85f, -1.272f, -0.86f, -1.272f, -0.81f, 1.441f},
    {0.86f, 1.686f, 0.9f, -1.067f, -0.9f, -1.067f, -0.85f, 1.686f},
    {0.76f, 1.78f, 0.76f, -1.24f, -0.748f, -1.24f, -0.748f, 1.78f},
    {0.8f, 1.67f, 0.8f, -1.27f, -0.8f, -1.27f, -0.8f, 1.67f},
    {0.794f, 2.03f, 0.794f, -1.033f, -0.794f, -1.033f, -0.794f, 2.03f},
    {0.666f, 1.869f, 0.701f, -0.998f, -0.701f, -0.998f, -0.666f, 1.869f},
    {0.86f, 1.56f, 0.86f, -1.154f, -0.86f, -1.154f, -0.82f, 1.56f},
}};

// The collider also shapes the visible body: build_body() takes the shell's length and width from
// it. Car 1 runs from 0.15 - 2.115 = -1.965 to 2.265, with a half width of 0.83. The model
// position is subtracted from the mesh there, so the two must change together.
struct Body {
  float cy, cz;      // collider centre y, z (x is 0)
  float sx, sy, sz;  // collider size
  float my, mz;      // body model position y, z (x is 0)
};
constexpr std::array<Body, 18> kBodies{{
    {0.54f, 0.15f, 1.68f, 0.75f, 4.23f, 0.09f, 0.0f},
    {0.54f, 0.03f, 1.68f, 0.75f, 4.04f, 0.86f, 0.019f},
    {0.54f, -0.03f, 1.88f, 0.75f, 4.61f, 0.061f, -0.03f},
    {0.54f, 0.03f, 1.91f, 0.75f, 4.39f, 0.0f, 0.06f},
    {0.54f, 0.15f, 1.68f, 0.75f, 4.23f, 0.79f, 0.16f},
    {0.54f, -0.04f, 1.94f, 0.75f, 4.2f, 0.05f, 0.028f},
    {0.54f, -0.04f, 1.97f, 0.75f, 4.26f, 0.019f, -0.19f},
    {0.54f, -0.04f, 2.09f, 0.75f, 4.26f, 0.062f, -0.05f},
    {0.54f, 0.08f, 2.03f, 0.75f, 4.32f, 0.669f, 0.173f},
    {0.54f, 0.08f, 2.03f, 0.75f, 4.32f, 0.685f, 0.198f},
    {0.54f, 0.2f, 2.26f, 0.75f, 4.29f, 0.05f, 0.319f},
    {0.54f, 0.2f, 2.01f, 0.75f, 4.29f, 0.01f, 0.16f},
    {0.54f, 0.26f, 2.12f, 0.75f, 4.41f, 0.099f, 0.478f},
    {0.42f, 0.15f, 2.01f, 0.6f, 4.86f, -0.26f, 0.2f},
    {0.54f, 0.52f, 1.95f, 0.75f, 4.68f, 1.7f, 0.49f},
    {0.54f, 0.37f, 1.88f, 0.75f, 4.76f, 0.3f, 0.45f},
    {0.54f, 0.37f, 1.7f, 0.75f, 4.21f, 0.625f, 0.568f},
    {0.54f, 0.18f, 1.95f, 0.75f, 4.52f, 0.04f, 0.27f},
}};

// Rear attachments d0..d5: exhaust pair (d0, d1, d2) and lamp/flame pair (d3, d4, d5).
constexpr std::array<std::array<float, 6>, 18> kAttachments{{
    {-0.461f, 0.357f, -1.817f, -0.54f, 0.879f, -1.993f},
    {-0.509f, 0.325f, -1.856f, -0.529f, 0.961f, -2.069f},
    {-0.532f, 0.336f, -2.166f, -0.595f, 0.875f, -2.34f},
    {-0.614f, 0.383f, -2.113f, -0.567f, 0.935f, -2.23f},
    {-0.58f, 0.319f, -1.94f, -0.639f, 0.898f, -2.164f},
    {-0.39f, 0.346f, -2.077f, -0.567f, 0.753f, -2.311f},
    {-0.0979f, 0.415f, -2.205f, -0.397f, 0.851f, -2.254f},
    {-0.151f, 0.371f, -2.145f, -0.635f, 0.851f, -2.254f},
    {-0.118f, 0.25f, -2.004f, -0.631f, 0.851f, -2.217f},
    {-0.6919f, 0.392f, -1.965f, -0.56399f, 0.91f, -2.161f},
    {-0.134f, 0.299f, -2.016f, -0.609f, 0.874f, -2.085f},
    {-0.648f, 0.43f, -1.882f, -0.609f, 0.874f, -2.08f},
    {-0.084f, 0.564f, -1.96f, -0.609f, 0.874f, -2.055f},
    {0.518f, 0.254f, -1.817f, -0.689f, 0.987f, -2.099f},
    {0.0f, 0.36f, -1.731f, -0.656f, 0.77f, -2.02f},
    {-0.565f, 0.254f, -1.9f, -0.512f, 0.942f, -2.062f},
    {0.0f, 0.67f, -1.327f, -0.585f, 0.639f, -1.737f},
    {-0.123f, 0.368f, -1.97f, -0.656f, 0.848f, -2.067f},
}};

bool valid_car(std::int32_t car) { return car >= 1 && car <= 18; }

}  // namespace

// An unknown car gets all zeros, not an error. The order is four wheels as x, y, z, then collider
// centre, collider size and model position, 21 values in all; the slot constants must agree with
// it.
Geometry geometry(std::int32_t car) {
  Geometry g{};
  if (!valid_car(car)) return g;
  const Wheels& w = kWheels[static_cast<size_t>(car - 1)];
  const Body& b = kBodies[static_cast<size_t>(car - 1)];
  g = {w.x0, kWheelY, w.z0, w.x1, kWheelY, w.z1, w.x2, kWheelY, w.z2, w.x3, kWheelY, w.z3,
       0.0f, b.cy, b.cz, b.sx, b.sy, b.sz, 0.0f, b.my, b.mz};
  return g;
}

Attachments attachments(std::int32_t car) {
  if (!valid_car(car)) return {};
  return kAttachments[static_cast<size_t>(car - 1)];
}

// build_details() fits no exhaust tips to the cars named here.
bool single_exhaust(std::int32_t car) { return car == 14 || car == 15 || car == 16; }

}  // namespace nl::game::cars
