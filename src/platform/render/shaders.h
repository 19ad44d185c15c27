// GLSL sources of the renderer (GL 3.3 core). Only gl_resources.cpp includes this.
#pragma once

namespace nl::shaders {

// The text has no #version line, so that line and the defines must be put in front of it. a_model
// is a mat4 and takes attribute locations 4 to 7. u_tex_st scales by xy, then shifts by zw: (2, 2,
// 0.5, 0) turns uv (0.25, 1) into (1, 2). u_sun_dir points away from the sun, hence the minus in
// the dot product. Ambient weighs 1.0 on a face looking up, 0.8 on a wall and 0.6 on one looking
// down; mesh_fs repeats this formula, so change both together.
inline const char* const mesh_vs = R"(
layout(location=0) in vec3 a_pos;
layout(location=1) in vec3 a_normal;
layout(location=2) in vec2 a_uv;
layout(location=3) in vec4 a_color;
layout(location=4) in mat4 a_model;
uniform mat4 u_view_proj;
uniform vec4 u_tex_st;
out vec3 v_world;
#ifdef FLAT_LIT
// A mesh whose three corners of every triangle share one normal (the faceted world) is lit
// once per corner: the light is the same all over the face, so no pixel works it out again.
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
flat out vec3 v_normal;  // unit length
flat out vec4 v_light;   // ambient plus sun on the face; a = the sun's cosine
#else
out vec3 v_normal;
#endif
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec4 w = a_model * vec4(a_pos, 1.0);
  v_world = w.xyz;
#ifdef FLAT_LIT
  vec3 N = normalize(mat3(a_model) * a_normal);
  float ndl = max(dot(N, -u_sun_dir), 0.0);
  v_normal = N;
  v_light = vec4(u_ambient * (0.8 + 0.2 * N.y) + u_sun_color * ndl, ndl);
#else
  v_normal = mat3(a_model) * a_normal;
#endif
  v_uv = a_uv * u_tex_st.xy + u_tex_st.zw;
  v_color = a_color;
  gl_Position = u_view_proj * w;
}
)";

// Shared by the mesh and sky shaders: the procedural sky and the distance fog.
inline const char* const common_fs = R"(
uniform vec3 u_cam_pos;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
// The share of a surface's own colour left at a distance is clamp(x - dist * y, 0, 1): x is
// end / (end - start), y 1 / (end - start); (1, 0) without fog.
uniform vec2 u_fog;
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_sky_ground;
uniform vec3 u_sky_sun;
uniform vec4 u_sky_params;  // sun size (rad), haze, exposure
// The smooth part of the sky: gradient, haze band and the sun's wide halo.
vec3 sky_base(vec3 d) {
  float y = d.y;
  vec3 c = y >= 0.0 ? mix(u_sky_horizon, u_sky_top, sqrt(y) * (1.2 - 0.2 * y))
                    : mix(u_sky_horizon, u_sky_ground, sqrt(min(-y * 3.0, 1.0)));
  float band = 1.0 / (1.0 + abs(y) * 14.0);
  c = mix(c, u_sky_horizon, clamp(u_sky_params.y * band * band, 0.0, 1.0));
  float g = max(dot(d, -u_sun_dir), 0.0);
  float g2 = g * g;
  c += u_sky_sun * (g2 * g2 * 0.22 * (0.5 + u_sky_params.y));
  return c;
}
// The sharp part: the disc and its tight glow (u_sky_params.x is the sun's angular radius;
// cosines are compared rather than angles).
vec3 sky_sun(vec3 d) {
  float cs = dot(d, -u_sun_dir);
  float r = u_sky_params.x;
  float disc = smoothstep(1.0 - r * r * 0.5, 1.0 - r * r * 0.32, cs);
  float g = max(cs, 0.0);
  float g2 = g * g, g4 = g2 * g2, g8 = g4 * g4, g16 = g8 * g8;
  float glow = g16 * g16 * g16 * 0.35;
  return u_sky_sun * (disc * 1.5 + glow * (0.5 + u_sky_params.y));
}
vec3 sky(vec3 d) {
  d = normalize(d);
  return (sky_base(d) + sky_sun(d)) * u_sky_params.z;
}
float fog_keep(float dist) { return clamp(u_fog.x - dist * u_fog.y, 0.0, 1.0); }
)";

inline const char* const mesh_fs = R"(
in vec3 v_world;
#ifdef FLAT_LIT
flat in vec3 v_normal;
flat in vec4 v_light;
#else
in vec3 v_normal;
#endif
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
uniform vec4 u_color;
uniform vec4 u_spec;
uniform vec4 u_reflect;
uniform vec4 u_emission;
uniform vec3 u_mat;  // the highlight's exponent, emission strength, the highlight's scale
uniform sampler2D u_tex;
// Each path is its own program, so no pixel pays for a branch it does not take (a software
// rasteriser runs both sides of a run-time branch): TEXTURED samples u_tex (most of the world
// is plain colour), SPECULAR adds the sun's highlight (most of the world is matte), FLAT_LIT
// takes the light worked out per corner of a faceted mesh.
void main() {
  vec4 base = u_color * v_color;
#ifdef TEXTURED
  base *= texture(u_tex, v_uv);
#endif
  vec3 V = u_cam_pos - v_world;
  float dist = length(V);
  V /= max(dist, 0.0001);
#if defined(UNLIT) || defined(EMISSIVE) || defined(ADDITIVE)
  vec3 c = base.rgb;
#ifdef EMISSIVE
  c += u_emission.rgb * u_mat.y;
#endif
#else
  vec3 L = -u_sun_dir;
#ifdef FLAT_LIT
  vec3 N = v_normal;
  float ndl = v_light.a;
  vec3 c = base.rgb * v_light.rgb;
#else
  vec3 N = normalize(v_normal);
  if (!gl_FrontFacing) N = -N;
  float ndl = max(dot(N, L), 0.0);
  vec3 amb = u_ambient * (0.8 + 0.2 * N.y);
  vec3 c = base.rgb * (amb + u_sun_color * ndl);
#endif
#ifdef SPECULAR
  vec3 H = normalize(L + V);
  float highlight = pow(max(dot(N, H), 0.0), u_mat.x) * ndl * u_mat.z;
  c += u_spec.rgb * (u_spec.a * 2.0) * highlight * u_sun_color;
#endif
#ifdef CAR_PAINT
  float fres = pow(1.0 - max(dot(N, V), 0.0), 4.0);
  vec3 env = sky(reflect(-V, N));
  c = mix(c, c * 0.7, fres * 0.5) + env * u_reflect.rgb * (0.12 + 0.75 * fres);
#endif
  // Sun plus sky can push a pale surface past white: roll the top off instead of clipping it
  // flat, so sunlit walls and white cars keep their shading.
  vec3 over = max(c - 0.8, 0.0);
  c = min(c, 0.8) + over / (1.0 + over * 5.0);
#endif
  float keep = fog_keep(dist);
#ifdef EMISSIVE
  keep = max(keep, 0.35);  // lamps shine through the haze a little
#endif
#ifdef ADDITIVE
  o_color = vec4(c * keep, base.a);  // light added to the scene fades out in the fog
#else
  c = mix(u_fog_color, c, keep);
#ifdef TRANSPARENT
  o_color = vec4(c, base.a);
#else
  o_color = vec4(c, 1.0);
#endif
#endif
}
)";

// The sky is a dome around the eye: the smooth gradient is worked out per vertex (rings are
// packed towards the horizon where it changes fastest), only the sun per pixel.
inline const char* const sky_vs = R"(
layout(location=0) in vec3 a_dir;
uniform mat4 u_sky_view_proj;  // projection x the camera's rotation only
out vec3 v_dir;
out vec3 v_base;
void main() {
  v_dir = a_dir;
  v_base = sky_base(a_dir);
  vec4 p = u_sky_view_proj * vec4(a_dir, 1.0);
  gl_Position = p.xyww;  // on the far plane
}
)";

// v_dir is normalised again because interpolation between unit vectors shortens them, and
// sky_sun() compares cosines so close to 1 that the disc would shrink or vanish. Exposure
// multiplies the sum once, as in sky(), so reflections in car paint match the dome.
inline const char* const sky_fs = R"(
in vec3 v_dir;
in vec3 v_base;
out vec4 o_color;
void main() { o_color = vec4((v_base + sky_sun(normalize(v_dir))) * u_sky_params.z, 1.0); }
)";

// The corners come from the bits of gl_VertexID, not from a buffer: 0 to 3 give (-1,-1), (1,-1),
// (-1,1), (1,1), the order of a triangle strip. The i_ inputs must therefore stay the same over
// all four. In the camera-facing modes i_pos_size.w is the full width, so it is halved; in mode 2
// the two axes are half extents and the size is not used. The shift towards the eye is 0.4 for a
// glow of size 1 and stops at 0.5 for larger ones.
inline const char* const sprite_vs = R"(
layout(location=1) in vec4 i_pos_size;
layout(location=2) in vec4 i_color;
layout(location=3) in vec4 i_axis_a;
layout(location=4) in vec4 i_axis_b;
uniform mat4 u_view_proj;
uniform vec3 u_cam_right;
uniform vec3 u_cam_up;
uniform vec3 u_cam_pos;
uniform int u_mode;
out vec2 v_c;
out vec4 v_color;
out float v_dist;
void main() {
  vec2 c = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
  vec3 p;
  if (u_mode == 2) {
    p = i_pos_size.xyz + i_axis_a.xyz * c.x + i_axis_b.xyz * c.y;
  } else {
    p = i_pos_size.xyz + (u_cam_right * c.x + u_cam_up * c.y) * (i_pos_size.w * 0.5);
    // Glows sit a little towards the eye, so the lamp's own glass does not cut them.
    if (u_mode == 1) p += normalize(u_cam_pos - i_pos_size.xyz) * min(0.5, i_pos_size.w * 0.4);
  }
  v_c = c;
  v_color = i_color;
  v_dist = length(u_cam_pos - p);
  gl_Position = u_view_proj * vec4(p, 1.0);
}
)";

// v_c runs from -1 to 1 over the quad. Mode 1 needs no discard, as its alpha is down to about
// 0.001 where r reaches 1. Mode 2 measures with fourth powers, which fills the corners more than a
// circle: (0.8, 0.8) gives 0.95 and stays, while (1, 1) gives 1.19 and is dropped. The last branch
// is a smooth falloff, 0.5 at half radius. Fog changes only the colour, never alpha: additive
// sprites go to black, others to the fog colour.
inline const char* const sprite_fs = R"(
in vec2 v_c;
in vec4 v_color;
in float v_dist;
out vec4 o_color;
uniform int u_mode;
uniform int u_additive;
void main() {
  float r = length(v_c);
  float a;
  if (u_mode == 1) {
    a = exp(-r * r * 7.0) + 0.12 * exp(-pow((r - 0.72) * 9.0, 2.0));
  } else if (u_mode == 2) {
    // A rounded rectangle, like the footprint of a car, soft towards its rim.
    vec2 q = abs(v_c);
    float r4 = sqrt(sqrt(q.x * q.x * q.x * q.x + q.y * q.y * q.y * q.y));
    if (r4 > 1.0) discard;
    a = 1.0 - smoothstep(0.7, 1.0, r4);
  } else {
    if (r > 1.0) discard;
    a = clamp(1.0 - r, 0.0, 1.0);
    a = a * a * (3.0 - 2.0 * a);
  }
  a *= v_color.a;
  float keep = fog_keep(v_dist);
  if (u_additive == 1) {
    o_color = vec4(v_color.rgb * keep, a);
  } else {
    o_color = vec4(mix(u_fog_color, v_color.rgb, keep), a);
  }
}
)";

// One triangle with corners (-1,-1), (3,-1) and (-1,3) covers the whole viewport, so there is no
// diagonal seam and no vertex buffer to fill. Draw exactly three vertices starting at 0. The uv
// reaches 2 at the far corners, but the visible part runs from 0 to 1.
inline const char* const fullscreen_vs = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Separable Gaussian, 9 taps folded into 5 bilinear fetches.
inline const char* const blur_fs = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_src;
uniform vec2 u_step;  // texel offset along the pass direction, times the spread
void main() {
  vec3 c = texture(u_src, v_uv).rgb * 0.2270270270;
  c += texture(u_src, v_uv + u_step * 1.3846153846).rgb * 0.3162162162;
  c += texture(u_src, v_uv - u_step * 1.3846153846).rgb * 0.3162162162;
  c += texture(u_src, v_uv + u_step * 3.2307692308).rgb * 0.0702702703;
  c += texture(u_src, v_uv - u_step * 3.2307692308).rgb * 0.0702702703;
  o_color = vec4(c, 1.0);
}
)";

// u_uv_rect holds the offset in xy and the size in zw: (0, 0, 1, 1) copies everything, (0.25, 0,
// 0.5, 1) the middle half of the width. Alpha is written as 1, so the source's own alpha does not
// reach the target.
inline const char* const copy_fs = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_src;
uniform vec4 u_uv_rect;  // the part of the source that lands in the viewport
void main() { o_color = vec4(texture(u_src, u_uv_rect.xy + v_uv * u_uv_rect.zw).rgb, 1.0); }
)";

// Positions count from the top left with y down, and y is flipped for clip space: on a 1280x720
// screen (0, 0) becomes (-1, 1) and (1280, 720) becomes (1, -1). Depth is the same for every
// vertex, so it cannot decide which element lies on top.
inline const char* const ui_vs = R"(
layout(location=0) in vec2 a_pos;
layout(location=1) in vec2 a_uv;
layout(location=2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// UI_MODE must be defined ahead of this text, because GLSL does not read an undefined name in #if
// as 0. The backdrop is looked up by screen position rather than v_uv, so the blurred picture
// stays in place behind a moving panel; u_screen must be the target's size in pixels for the two
// to line up. Mode 1 reads only the red channel, so a one-channel texture is enough, and a white
// texel gives a solid fill.
inline const char* const ui_fs = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
uniform sampler2D u_tex;
uniform sampler2D u_backdrop;
uniform vec2 u_screen;
// One program per mode (UI_MODE 0 texture x colour, 1 coverage: glyphs and solid panels,
// 2 blurred backdrop, 3 the same under plain white): only the backdrop programs read the
// blurred frame.
void main() {
#if UI_MODE == 1
  o_color = vec4(v_color.rgb, v_color.a * texture(u_tex, v_uv).r);
#elif UI_MODE == 2
  vec3 b = texture(u_backdrop, gl_FragCoord.xy / u_screen).rgb;
  o_color = vec4(b * v_color.rgb, v_color.a) * texture(u_tex, v_uv);
#elif UI_MODE == 3
  o_color = vec4(texture(u_backdrop, gl_FragCoord.xy / u_screen).rgb * v_color.rgb, v_color.a);
#else
  o_color = texture(u_tex, v_uv) * v_color;
#endif
}
)";

}  // namespace nl::shaders
