#pragma once
// Matrices from row lists, the error an action raises with its one frame, bit-level equality,
// and an independent transcription of the ordered compensated sum the results must match.
#include "Statistics/Matrix.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mt {

using qz::Int;
using Matrix = qz::Statistics::Matrix::Matrix;
using Vector = qz::Statistics::Matrix::Vector;

inline Vector vec(const std::vector<double>& xs) { return Vector::fromList(xs); }
inline Matrix mat(Int r, Int c, const std::vector<double>& xs) { return Matrix(r, c, vec(xs)); }

// What an ErrorCall carried: its message, and its single frame as "function file:line:col
// module" ("" when it has no frame).
struct Raised {
    std::string message;
    std::string frame;
    friend bool operator==(const Raised&, const Raised&) = default;
};
inline std::ostream& operator<<(std::ostream& o, const Raised& r) {
    return o << r.message << " @ " << r.frame;
}

template <class F>
std::optional<Raised> raised(F&& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        const auto frames = e.callStack().getCallStack();
        std::string frame;
        if (frames.size() == 1) {
            const auto& [fn, loc] = frames[0];
            frame = fn + " " + loc.srcLocFile + ":" + std::to_string(loc.srcLocStartLine) + ":" +
                    std::to_string(loc.srcLocStartCol) + " " + loc.srcLocModule;
        } else if (!frames.empty()) {
            frame = "frames: " + std::to_string(frames.size());
        }
        return Raised{e.message(), frame};
    }
    return std::nullopt;
}
template <class F>
std::string messageOf(F&& f) {
    const auto r = raised(std::forward<F>(f));
    return r ? r->message : "(nothing raised)";
}

inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// Kahan-Babuska-Neumaier over the terms in order, written out step by step.
inline double kbnReference(const std::vector<double>& terms) {
    double s = 0.0, e = 0.0;
    for (const double x : terms) {
        const double t = s + x;
        if (std::fabs(s) >= std::fabs(x)) {
            e = e + ((s - t) + x);
        } else {
            e = e + ((x - t) + s);
        }
        s = t;
    }
    return s + e;
}

// Elements from a fixed linear congruential sequence, uniform in [-1, 1).
inline std::vector<double> randomElements(std::size_t n, std::uint64_t seed) {
    std::vector<double> xs(n);
    for (double& x : xs) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        x = static_cast<double>(seed >> 11) * 0x1p-52 - 1.0;
    }
    return xs;
}

inline std::vector<double> elements(const Vector& v) { return v.toList(); }

} // namespace mt
