// Simplex noise in one to four dimensions (Perlin's simplex grid, gradients at the corners,
// radial falloff), scaled to -1..1. The permutation table comes from a fixed-seed shuffle,
// so the noise is the same in every run.

#include "platform/of/NoiseBatch.h"
#include "platform/of/ofMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

struct Permutation {
    std::array<std::uint8_t, 512> p{};

    Permutation() {
        std::array<std::uint8_t, 256> base{};
        for (int i = 0; i < 256; ++i) {
            base[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i);
        }
        // Fisher-Yates with a small xorshift generator of our own: the same table everywhere.
        std::uint32_t s = 0x9E3779B9u;
        for (int i = 255; i > 0; --i) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            int j = static_cast<int>(s % static_cast<std::uint32_t>(i + 1));
            std::swap(base[static_cast<size_t>(i)], base[static_cast<size_t>(j)]);
        }
        for (size_t i = 0; i < 512; ++i) {
            p[i] = base[i & 255];
        }
    }

    int operator[](int i) const { return p[static_cast<size_t>(i)]; }
};

const Permutation& perm() {
    static const Permutation table;
    return table;
}

using platform::of::noise::kHighestCell;
using platform::of::noise::kLowestCell;

// Into the cells' range (NaN: the low end), where the conversion to int is defined.
float toCellRange(float x) {
    x = x >= kLowestCell ? x : kLowestCell;
    return x <= kHighestCell ? x : kHighestCell;
}

// Inputs beyond an int's range take the floor of the nearest end: the noise there is no
// longer smooth, only finite.
int fastFloor(float x) {
    x = toCellRange(x);
    int i = static_cast<int>(x);
    return x < static_cast<float>(i) ? i - 1 : i;
}

// The sum of cells, in an int's wrap-around arithmetic (far cells only feed a hash and a
// distance that rules them out).
template <class... Cells> float cellSum(Cells... cells) {
    return static_cast<float>(static_cast<int>((static_cast<unsigned>(cells) + ...)));
}

// The twelve edge midpoints of a cube (3D), whose first two components also serve 2D.
constexpr float kGrad3[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
                                 {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                 {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};

// The 32 edge midpoints of a tesseract.
struct Grad4Table {
    std::array<std::array<float, 4>, 32> g{};
    Grad4Table() {
        size_t n = 0;
        for (int zero = 0; zero < 4; ++zero) {
            for (int signs = 0; signs < 8; ++signs) {
                std::array<float, 4> v{};
                int bit = 0;
                for (int axis = 0; axis < 4; ++axis) {
                    if (axis == zero) {
                        v[static_cast<size_t>(axis)] = 0.0f;
                    } else {
                        v[static_cast<size_t>(axis)] = (signs >> bit++) & 1 ? -1.0f : 1.0f;
                    }
                }
                g[n++] = v;
            }
        }
    }
};

const Grad4Table& grad4() {
    static const Grad4Table table;
    return table;
}

float grad1(int hash, float x) {
    int h = hash & 15;
    float g = 1.0f + static_cast<float>(h & 7);
    return (h & 8) ? -g * x : g * x;
}

float clampUnit(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

} // namespace

namespace platform::of::noise {

const std::uint8_t* permutation() {
    return perm().p.data();
}

const int* permutation32() {
    static const std::array<int, 512> wide = [] {
        std::array<int, 512> w{};
        for (std::size_t i = 0; i < w.size(); ++i) {
            w[i] = perm().p[i];
        }
        return w;
    }();
    return wide.data();
}

const float (*gradients4())[4] {
    return reinterpret_cast<const float(*)[4]>(grad4().g.data());
}

} // namespace platform::of::noise

float ofSignedNoise(float x) {
    const auto& p = perm();
    x = toCellRange(x); // keeps the distance to the cell below within one
    int i0 = fastFloor(x);
    float x0 = x - static_cast<float>(i0);
    float x1 = x0 - 1.0f;
    float t0 = 1.0f - x0 * x0;
    t0 *= t0;
    float t1 = 1.0f - x1 * x1;
    t1 *= t1;
    float n0 = t0 * t0 * grad1(p[i0 & 255], x0);
    float n1 = t1 * t1 * grad1(p[(i0 + 1) & 255], x1);
    return clampUnit(0.395f * (n0 + n1));
}

float ofSignedNoise(float x, float y) {
    const auto& p = perm();
    const float F2 = 0.5f * (std::sqrt(3.0f) - 1.0f);
    const float G2 = (3.0f - std::sqrt(3.0f)) / 6.0f;
    float s = (x + y) * F2;
    int i = fastFloor(x + s);
    int j = fastFloor(y + s);
    float t = cellSum(i, j) * G2;
    float x0 = x - (static_cast<float>(i) - t);
    float y0 = y - (static_cast<float>(j) - t);
    int i1 = x0 > y0 ? 1 : 0;
    int j1 = 1 - i1;
    float x1 = x0 - static_cast<float>(i1) + G2;
    float y1 = y0 - static_cast<float>(j1) + G2;
    float x2 = x0 - 1.0f + 2.0f * G2;
    float y2 = y0 - 1.0f + 2.0f * G2;
    int ii = i & 255;
    int jj = j & 255;
    auto corner = [&](float cx, float cy, int gi) {
        float tt = 0.5f - cx * cx - cy * cy;
        if (tt < 0.0f) {
            return 0.0f;
        }
        tt *= tt;
        const float* g = kGrad3[gi % 12];
        return tt * tt * (g[0] * cx + g[1] * cy);
    };
    float n = corner(x0, y0, p[ii + p[jj]]) + corner(x1, y1, p[ii + i1 + p[jj + j1]]) +
              corner(x2, y2, p[ii + 1 + p[jj + 1]]);
    return clampUnit(70.0f * n);
}

float ofSignedNoise(float x, float y, float z) {
    const auto& p = perm();
    const float F3 = 1.0f / 3.0f;
    const float G3 = 1.0f / 6.0f;
    float s = (x + y + z) * F3;
    int i = fastFloor(x + s);
    int j = fastFloor(y + s);
    int k = fastFloor(z + s);
    float t = cellSum(i, j, k) * G3;
    float x0 = x - (static_cast<float>(i) - t);
    float y0 = y - (static_cast<float>(j) - t);
    float z0 = z - (static_cast<float>(k) - t);
    int i1, j1, k1, i2, j2, k2;
    if (x0 >= y0) {
        if (y0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        } else if (x0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;
        } else {
            i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;
        }
    } else {
        if (y0 < z0) {
            i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;
        } else if (x0 < z0) {
            i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;
        } else {
            i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        }
    }
    float c[4][3] = {
        {x0, y0, z0},
        {x0 - i1 + G3, y0 - j1 + G3, z0 - k1 + G3},
        {x0 - i2 + 2.0f * G3, y0 - j2 + 2.0f * G3, z0 - k2 + 2.0f * G3},
        {x0 - 1.0f + 3.0f * G3, y0 - 1.0f + 3.0f * G3, z0 - 1.0f + 3.0f * G3},
    };
    int ii = i & 255;
    int jj = j & 255;
    int kk = k & 255;
    int gi[4] = {
        p[ii + p[jj + p[kk]]],
        p[ii + i1 + p[jj + j1 + p[kk + k1]]],
        p[ii + i2 + p[jj + j2 + p[kk + k2]]],
        p[ii + 1 + p[jj + 1 + p[kk + 1]]],
    };
    float n = 0.0f;
    for (int q = 0; q < 4; ++q) {
        float tt = 0.6f - c[q][0] * c[q][0] - c[q][1] * c[q][1] - c[q][2] * c[q][2];
        if (tt > 0.0f) {
            tt *= tt;
            const float* g = kGrad3[gi[q] % 12];
            n += tt * tt * (g[0] * c[q][0] + g[1] * c[q][1] + g[2] * c[q][2]);
        }
    }
    return clampUnit(32.0f * n);
}

float ofSignedNoise(float x, float y, float z, float w) {
    const auto& p = perm();
    const float F4 = (std::sqrt(5.0f) - 1.0f) / 4.0f;
    const float G4 = (5.0f - std::sqrt(5.0f)) / 20.0f;
    float s = (x + y + z + w) * F4;
    int i = fastFloor(x + s);
    int j = fastFloor(y + s);
    int k = fastFloor(z + s);
    int l = fastFloor(w + s);
    float t = cellSum(i, j, k, l) * G4;
    float d0[4] = {x - (static_cast<float>(i) - t), y - (static_cast<float>(j) - t),
                   z - (static_cast<float>(k) - t), w - (static_cast<float>(l) - t)};
    // Rank the coordinates: the simplex is traversed from the largest to the smallest.
    int rank[4] = {0, 0, 0, 0};
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            if (d0[a] > d0[b]) {
                ++rank[a];
            } else {
                ++rank[b];
            }
        }
    }
    int base[4] = {i & 255, j & 255, k & 255, l & 255};
    float n = 0.0f;
    for (int corner = 0; corner < 5; ++corner) {
        // Corner q steps by one along every axis whose rank is at least 4 - q.
        int off[4];
        float d[4];
        for (int a = 0; a < 4; ++a) {
            off[a] = corner == 0 ? 0 : (rank[a] >= 4 - corner ? 1 : 0);
            d[a] = d0[a] - static_cast<float>(off[a]) + static_cast<float>(corner) * G4;
        }
        float tt = 0.6f - d[0] * d[0] - d[1] * d[1] - d[2] * d[2] - d[3] * d[3];
        if (tt <= 0.0f) {
            continue;
        }
        int h =
            p[base[0] + off[0] + p[base[1] + off[1] + p[base[2] + off[2] + p[base[3] + off[3]]]]] %
            32;
        const auto& g = grad4().g[static_cast<size_t>(h)];
        tt *= tt;
        n += tt * tt * (g[0] * d[0] + g[1] * d[1] + g[2] * d[2] + g[3] * d[3]);
    }
    return clampUnit(27.0f * n);
}
