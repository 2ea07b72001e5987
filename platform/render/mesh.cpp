/*
 * Builds primitive and extruded meshes in memory and maintains their normals, bounds and
 * consistency checks. The builders append vertices with normals and uvs through AddVertex, then
 * triangles through AddTriangle, which settles the winding from those normals, and end in Finish,
 * which computes the bounds. Round shapes are described as rings and joined by AddRevolution.
 * Extrusions round the outline, orient it counter-clockwise, triangulate it for both caps and then
 * add a wall for each edge.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace platform::render {

namespace {

using math::Vector2;
using math::Vector3;

constexpr float kPi = 3.14159265358979f;

/// Adds a vertex and returns its index.
std::uint32_t AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
  // The three arrays grow together, so one index addresses position, normal and uv alike.
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.uv.push_back(uv);
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

/// Adds a triangle wound clockwise as seen from the side its vertex normals face; degenerate
/// triangles (at the poles of a sphere) are dropped.
void AddTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // The length of this cross product is twice the triangle's area, so the test below drops
  // triangles with almost none.
  const Vector3 face = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
  if (face.sqrMagnitude() < 1e-14f) return;
  // Only the sign of the dot product matters, so the sum needs no normalising. The normals must
  // already be set when a triangle is added, but callers may pass the corners in either direction.
  const Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
  // With x right, y up and z forward, Cross(b - a, c - a) points at a viewer who sees a, b, c clockwise.
  if (Vector3::Dot(face, n) < 0) std::swap(b, c);
  m.triangles.insert(m.triangles.end(), {a, b, c});
}

// The corners must follow the perimeter, since the quad is split along a to c. Where one edge has
// shrunk to a point, as at a pole, one triangle is dropped and the other remains.
void AddQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  AddTriangle(m, a, b, c);
  AddTriangle(m, a, c, d);
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
  m->RecalculateBounds();
  return m;
}

/// Rings of a surface of revolution around Y: each ring a height and radius with its normal's
/// (radial, up) parts. Adjacent rings are joined.
struct Ring {
  float y, radius, normalRadial, normalUp, v;
};

void AddRevolution(Mesh& m, const std::vector<Ring>& rings, int segments) {
  // Indices are offset by the vertices already present, so a surface can be added to a mesh that
  // has other parts.
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  for (const Ring& r : rings)
    for (int s = 0; s <= segments; ++s) {
      // The angle starts at +z and turns towards +x.
      const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float sx = std::sin(a), cz = std::cos(a);
      AddVertex(m, {r.radius * sx, r.y, r.radius * cz}, Vector3(r.normalRadial * sx, r.normalUp, r.normalRadial * cz).normalized(),
                {static_cast<float>(s) / static_cast<float>(segments), r.v});
    }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::size_t i = 0; i + 1 < rings.size(); ++i)
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // With first = 0, 16 segments, i = 1 and s = 2, a is 17 + 2 = 19 and its neighbour on the
      // next ring is 36.
      const std::uint32_t a = first + static_cast<std::uint32_t>(i) * stride + s;
      AddQuad(m, a, a + stride, a + stride + 1, a + 1);
    }
}

// A fan around a centre vertex, where `up` is 1 or -1 and decides which side faces outward. The
// disc has its own rim vertices because their normals differ from those of a side wall at the same
// place.
void AddDisc(Mesh& m, float y, float radius, float up, int segments) {
  const std::uint32_t centre = AddVertex(m, {0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    AddVertex(m, {radius * std::sin(a), y, radius * std::cos(a)}, {0, up, 0},
              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) AddTriangle(m, centre, first + s, first + s + 1);
}

// Shoelace formula, positive for a counter-clockwise outline: the unit square (0,0), (1,0), (1,1),
// (0,1) sums to 2 and gives 1. The modulo closes the outline from the last point to the first.
float SignedArea(const std::vector<Vector2>& p) {
  float a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vector2& u = p[i];
    const Vector2& w = p[(i + 1) % p.size()];
    a += u.x * w.y - w.x * u.y;
  }
  return a * 0.5f;
}

// Positive when b lies counter-clockwise from a, zero when they are parallel.
float Cross2(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Expects a, b, c counter-clockwise, so that inside means left of each edge. Points on an edge
// count as inside.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  const float d1 = Cross2(b - a, p - a), d2 = Cross2(c - b, p - b), d3 = Cross2(a - c, p - c);
  return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

/// Ear clipping of a simple polygon wound counter-clockwise (positive area); index triples into `p`.
std::vector<std::uint32_t> Triangulate(const std::vector<Vector2>& p) {
  std::vector<std::uint32_t> out;
  std::vector<std::uint32_t> left(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) left[i] = static_cast<std::uint32_t>(i);
  std::size_t guard = 0;
  while (left.size() > 3 && guard++ < p.size() * p.size()) {
    bool clipped = false;
    for (std::size_t i = 0; i < left.size(); ++i) {
      const std::uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i], ic = left[(i + 1) % left.size()];
      const Vector2 a = p[ia], b = p[ib], c = p[ic];
      // Corners lying on a straight line are skipped too, as they would give a triangle without
      // area.
      if (Cross2(b - a, c - b) <= 0) continue;  // reflex corner
      bool empty = true;
      // A corner can be cut off only if no other remaining point lies in its triangle; otherwise
      // the cut would cross the outline.
      for (std::uint32_t j : left)
        if (j != ia && j != ib && j != ic && InTriangle(p[j], a, b, c)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      out.insert(out.end(), {ia, ib, ic});
      // Removing the tip leaves a smaller polygon with new neighbours, so the search starts again
      // from the front. A simple outline of 5 points ends with 3 triangles, the last taken from
      // the three points left over.
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not simple: give up on the rest rather than loop
  }
  if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
  return out;
}

}  // namespace

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    // Without vertices the box returns to its default value, so no stale extent remains.
    bounds_ = math::Bounds();
    return;
  }
  Vector3 lo = vertices.front(), hi = vertices.front();
  for (const Vector3& v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3::zero());
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const std::uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    // The cross product is added unnormalised, so larger triangles weigh more in a shared vertex's
    // normal. The winding decides the direction. Indices are used unchecked and must already be in
    // range, as Validate requires.
    const Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) n = n.normalized();
  ++revision_;
}

void Mesh::Validate() const {
  const std::size_t n = vertices.size();
  if (triangles.size() % 3 != 0) throw std::invalid_argument("Mesh: triangle index count is not a multiple of 3");
  for (std::uint32_t i : triangles)
    if (i >= n)
      throw std::invalid_argument("Mesh: triangle index " + std::to_string(i) + " beyond " + std::to_string(n) + " vertices");
  // Normals, uvs and colours are optional: an empty array passes, a filled one must match the
  // vertices one to one.
  if (!normals.empty() && normals.size() != n) throw std::invalid_argument("Mesh: normals and vertices differ in count");
  if (!uv.empty() && uv.size() != n) throw std::invalid_argument("Mesh: uvs and vertices differ in count");
  if (!colors.empty() && colors.size() != n) throw std::invalid_argument("Mesh: colours and vertices differ in count");
}

// Each face gets four vertices of its own, 24 in total, because the normals change sharply at the
// edges.
std::shared_ptr<Mesh> Mesh::Box(Vector3 size) {
  auto m = std::make_shared<Mesh>();
  const Vector3 h = size * 0.5f;
  const Vector3 normals[6] = {Vector3::right(), Vector3::left(), Vector3::up(), Vector3::down(), Vector3::forward(), Vector3::back()};
  for (const Vector3& n : normals) {
    // The second axis must not be parallel to the normal, or the cross product below would be
    // zero. The top and bottom faces therefore use forward instead of up.
    const Vector3 v = std::fabs(n.y) > 0.5f ? Vector3::forward() : Vector3::up();
    const Vector3 u = Vector3::Cross(n, v);
    // For size (2, 4, 6) the half size is (1, 2, 3). The right face is then centred at (1, 0, 0),
    // with half edges (0, 0, 3) and (0, 2, 0), and its first corner is (1, -2, -3).
    const Vector3 c = Vector3::Scale(n, h);
    const Vector3 hu = Vector3::Scale(u, h), hv = Vector3::Scale(v, h);
    const std::uint32_t a = AddVertex(*m, c - hu - hv, n, {0, 0});
    const std::uint32_t b = AddVertex(*m, c - hu + hv, n, {0, 1});
    const std::uint32_t cc = AddVertex(*m, c + hu + hv, n, {1, 1});
    const std::uint32_t d = AddVertex(*m, c + hu - hv, n, {1, 0});
    AddQuad(*m, a, b, cc, d);
  }
  return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments) {
  segments = std::max(3, segments);
  // Half as many bands as segments gives equal angle steps both ways, since latitude covers half a
  // turn: 16 segments give 8 bands and 9 rings.
  const int rings = std::max(2, segments / 2);
  std::vector<Ring> r;
  for (int i = 0; i <= rings; ++i) {
    // Latitude runs from the bottom pole to the top one. Its sine gives height and its cosine
    // radius, and the same pair is the normal.
    const float lat = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
    r.push_back({radius * std::sin(lat), radius * std::cos(lat), std::cos(lat), std::sin(lat),
                 static_cast<float>(i) / static_cast<float>(rings)});
  }
  auto m = std::make_shared<Mesh>();
  AddRevolution(*m, r, segments);
  return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  auto m = std::make_shared<Mesh>();
  // Two rings with purely radial normals form the side. The discs add separate rims, so with 16
  // segments there are 34 + 18 + 18 = 70 vertices.
  AddRevolution(*m, {{-height / 2, radius, 1, 0, 0}, {height / 2, radius, 1, 0, 1}}, segments);
  AddDisc(*m, height / 2, radius, 1, segments);
  AddDisc(*m, -height / 2, radius, -1, segments);
  return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
  segments = std::max(3, segments);
  // The height includes both caps, so it cannot be less than the diameter. At that limit the shape
  // is a sphere.
  height = std::max(height, 2 * radius);
  // Distance from the middle to each hemisphere's centre: radius 0.5 and height 2 give 0.5.
  const float half = height / 2 - radius;
  const int cap = std::max(2, segments / 4);
  std::vector<Ring> r;
  for (int i = 0; i <= cap; ++i) {  // bottom hemisphere, pole to equator
    const float lat = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(cap);
    r.push_back({-half + radius * std::sin(lat), radius * std::cos(lat), std::cos(lat), std::sin(lat), 0});
  }
  // The equator appears in both loops, at -half and +half, and joining those two rings forms the
  // straight side. If half is zero they coincide and the triangles between them are dropped.
  for (int i = 0; i <= cap; ++i) {  // top hemisphere, equator to pole
    const float lat = (kPi / 2) * static_cast<float>(i) / static_cast<float>(cap);
    r.push_back({half + radius * std::sin(lat), radius * std::cos(lat), std::cos(lat), std::sin(lat), 0});
  }
  // v follows height rather than ring number, so the texture is not squeezed into the caps: at
  // height 2, y = 0.5 gives 0.75.
  for (Ring& ring : r) ring.v = height > 0 ? (ring.y + height / 2) / height : 0;
  auto m = std::make_shared<Mesh>();
  AddRevolution(*m, r, segments);
  return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Quad(Vector2 size) {
  auto m = std::make_shared<Mesh>();
  const float w = size.x / 2, h = size.y / 2;
  // The quad lies in the xy plane and faces -z, with triangles for that side only.
  const Vector3 n = Vector3::back();
  const std::uint32_t a = AddVertex(*m, {-w, -h, 0}, n, {0, 0});
  const std::uint32_t b = AddVertex(*m, {-w, h, 0}, n, {0, 1});
  const std::uint32_t c = AddVertex(*m, {w, h, 0}, n, {1, 1});
  const std::uint32_t d = AddVertex(*m, {w, -h, 0}, n, {1, 0});
  AddQuad(*m, a, b, c, d);
  return Finish(m);
}

std::vector<Vector2> RoundCorners(const std::vector<Vector2>& outline, float radius, int segments) {
  if (radius <= 0 || outline.size() < 3) return outline;
  segments = std::max(1, segments);
  std::vector<Vector2> out;
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 p = outline[i], prev = outline[(i + n - 1) % n], next = outline[(i + 1) % n];
    const float lenIn = Vector2::Distance(prev, p), lenOut = Vector2::Distance(p, next);
    // A repeated point has no edge direction, and dividing by its length would fail, so it is kept
    // as it is.
    if (lenIn < 1e-6f || lenOut < 1e-6f) {
      out.push_back(p);
      continue;
    }
    const Vector2 u1 = (prev - p) / lenIn, u2 = (next - p) / lenOut;
    const float cosAngle = math::Mathf::Clamp(Vector2::Dot(u1, u2), -1.0f, 1.0f);
    // Half the angle between the two edges, which the tangent and sine below are based on.
    const float half = std::acos(cosAngle) / 2;
    if (half > kPi / 2 - 1e-3f || half < 1e-3f) {  // straight through, or a spike: keep the point
      out.push_back(p);
      continue;
    }
    float t = radius / std::tan(half);
    // Each arc may use at most half of either edge, so neighbouring arcs cannot overlap. At a
    // right angle, radius 2 on edges of length 3 gives t = 1.5, and the radius shrinks to 1.5 with
    // it.
    t = std::min(t, std::min(lenIn, lenOut) / 2);
    const float r = t * std::tan(half);
    // The centre lies on the bisector, where its distance to both edges equals r.
    const Vector2 centre = p + (u1 + u2).normalized() * (r / std::sin(half));
    const Vector2 a = p + u1 * t, b = p + u2 * t;
    const float angA = std::atan2(a.y - centre.y, a.x - centre.x);
    // The difference is wrapped so that the arc takes the short way round: from 170 to -170
    // degrees it is -340, which becomes 20.
    float delta = std::atan2(b.y - centre.y, b.x - centre.x) - angA;
    while (delta > kPi) delta -= 2 * kPi;
    while (delta < -kPi) delta += 2 * kPi;
    for (int s = 0; s <= segments; ++s) {
      const float ang = angA + delta * static_cast<float>(s) / static_cast<float>(segments);
      out.push_back(centre + Vector2(std::cos(ang), std::sin(ang)) * r);
    }
  }
  return out;
}

std::shared_ptr<Mesh> Mesh::ExtrudedOutline(const std::vector<Vector2>& outline, float depth, float cornerRadius,
                                            int cornerSegments) {
  if (outline.size() < 3) throw std::invalid_argument("Mesh::ExtrudedOutline: an outline needs at least 3 points");
  std::vector<Vector2> p = RoundCorners(outline, cornerRadius, cornerSegments);
  const float area = SignedArea(p);
  if (std::fabs(area) < 1e-9f) throw std::invalid_argument("Mesh::ExtrudedOutline: the outline encloses no area");
  // Triangulate and the wall normals below both rely on a counter-clockwise outline, so either
  // direction is accepted and turned here.
  if (area < 0) std::reverse(p.begin(), p.end());
  auto m = std::make_shared<Mesh>();
  const float z0 = -depth / 2, z1 = depth / 2;
  Vector2 lo = p.front(), hi = p.front();
  for (const Vector2& q : p) {
    lo = Vector2::Min(lo, q);
    hi = Vector2::Max(hi, q);
  }
  // The lower limit keeps the uv division defined for extremely thin outlines.
  const Vector2 span(std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f));
  auto capUv = [&](Vector2 q) { return Vector2((q.x - lo.x) / span.x, (q.y - lo.y) / span.y); };
  const std::vector<std::uint32_t> tris = Triangulate(p);
  for (float z : {z0, z1}) {
    const Vector3 n = z == z0 ? Vector3::back() : Vector3::forward();
    const auto first = static_cast<std::uint32_t>(m->vertices.size());
    for (const Vector2& q : p) AddVertex(*m, Vector3(q, z), n, capUv(q));
    // Both caps use the same index triples. AddTriangle flips them where the cap's normal asks for
    // it.
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) AddTriangle(*m, first + tris[t], first + tris[t + 1], first + tris[t + 2]);
  }
  float perimeter = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vector2 a = p[i], b = p[(i + 1) % p.size()];
    const Vector2 e = b - a;
    const float len = e.magnitude();
    // Arcs that meet in the middle of an edge leave coincident points, and such an edge has no
    // direction to derive a normal from.
    if (len < 1e-7f) continue;
    // The edge from (0,0) to (1,0) gives (0, -1), pointing away from an outline above it.
    const Vector3 n = Vector3(e.y / len, -e.x / len, 0);  // outward for a counter-clockwise outline
    const float u0 = perimeter, u1 = perimeter + len;
    // Each wall has its own four vertices, so its shading stays flat. u continues around the
    // outline in mesh units: a 2 by 1 rectangle ends at 6, while v spans 0 to 1 across the depth.
    const std::uint32_t v0 = AddVertex(*m, Vector3(a, z0), n, {u0, 0});
    const std::uint32_t v1 = AddVertex(*m, Vector3(a, z1), n, {u0, 1});
    const std::uint32_t v2 = AddVertex(*m, Vector3(b, z1), n, {u1, 1});
    const std::uint32_t v3 = AddVertex(*m, Vector3(b, z0), n, {u1, 0});
    AddQuad(*m, v0, v1, v2, v3);
    perimeter = u1;
  }
  return Finish(m);
}

}  // namespace platform::render
