// The doll data file ("Level/Doll{code}.bytes"): every ball of a doll with its two rings of
// neighbours, as the generator writes it and the game reads it, with nothing to parse. Little
// endian throughout:
//   "PDRD", u32 version (1), u32 ball count N, u32 neighbour count M,
//   N × (u16 part, u16 child)                the balls, in record order,
//   (2N + 1) × u32 ring starts               record i's first ring is neighbours[s[2i], s[2i+1]),
//                                            its second ring neighbours[s[2i+1], s[2i+2]),
//   M × u16 neighbours                       record indices, nearest first.
// Header-only and free of the engine, so that the generator writes with the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace role_data_file {

inline constexpr std::string_view kMagic = "PDRD";
inline constexpr std::uint32_t kVersion = 1;
/// Record indices are 16 bits: no doll comes near this many balls.
inline constexpr std::size_t kMaxBalls = 65535;

struct Ball {
    std::uint16_t part = 0, child = 0;
    bool operator==(const Ball&) const = default;
};

struct Contents {
    std::vector<Ball> balls;
    std::vector<std::uint32_t> ringStarts;  ///< 2N + 1 offsets into neighbours
    std::vector<std::uint16_t> neighbours;  ///< record indices

    std::size_t size() const { return balls.size(); }
    /// Appends a ball with its rings (record indices); the next record's index is size().
    void Add(Ball ball, const std::vector<std::uint16_t>& near1, const std::vector<std::uint16_t>& near2) {
        if (ringStarts.empty()) ringStarts.push_back(0);
        balls.push_back(ball);
        neighbours.insert(neighbours.end(), near1.begin(), near1.end());
        ringStarts.push_back(static_cast<std::uint32_t>(neighbours.size()));
        neighbours.insert(neighbours.end(), near2.begin(), near2.end());
        ringStarts.push_back(static_cast<std::uint32_t>(neighbours.size()));
    }
};

namespace detail {

inline void Put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
inline void Put32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}
inline std::uint16_t Get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace detail

/// Whether bytes start like a doll data file (the game tells it from the older text form so).
inline bool IsRoleDataFile(std::string_view bytes) {
    return bytes.substr(0, kMagic.size()) == kMagic;
}

inline std::string Encode(const Contents& c) {
    std::string out;
    out.reserve(16 + c.balls.size() * 12 + c.neighbours.size() * 2);
    out += kMagic;
    detail::Put32(out, kVersion);
    detail::Put32(out, static_cast<std::uint32_t>(c.balls.size()));
    detail::Put32(out, static_cast<std::uint32_t>(c.neighbours.size()));
    for (const Ball& b : c.balls) {
        detail::Put16(out, b.part);
        detail::Put16(out, b.child);
    }
    if (c.ringStarts.empty()) {
        detail::Put32(out, 0);
    } else {
        for (const std::uint32_t s : c.ringStarts) detail::Put32(out, s);
    }
    for (const std::uint16_t n : c.neighbours) detail::Put16(out, n);
    return out;
}

/// The contents of a doll data file; nullopt with what is wrong in error when the bytes are not
/// one (a wrong magic or version, a size that does not add up, a ring or index out of range).
inline std::optional<Contents> Decode(std::string_view bytes, std::string* error) {
    auto fail = [error](const char* why) -> std::optional<Contents> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!IsRoleDataFile(bytes)) return fail("not a doll data file");
    if (bytes.size() < 16) return fail("cut short in its header");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (detail::Get32(p + 4) != kVersion) return fail("an unknown version");
    const std::size_t n = detail::Get32(p + 8);
    const std::size_t m = detail::Get32(p + 12);
    if (n > kMaxBalls) return fail("more balls than a record index can name");
    if (bytes.size() != 16 + n * 4 + (2 * n + 1) * 4 + m * 2) return fail("its size does not match its counts");
    Contents c;
    c.balls.resize(n);
    c.ringStarts.resize(2 * n + 1);
    c.neighbours.resize(m);
    const unsigned char* at = p + 16;
    for (Ball& b : c.balls) {
        b.part = detail::Get16(at);
        b.child = detail::Get16(at + 2);
        at += 4;
    }
    for (std::uint32_t& s : c.ringStarts) {
        s = detail::Get32(at);
        at += 4;
    }
    for (std::uint16_t& r : c.neighbours) {
        r = detail::Get16(at);
        at += 2;
        if (r >= n) return fail("a neighbour names no record");
    }
    if (c.ringStarts.front() != 0 || c.ringStarts.back() != m) return fail("its rings do not cover the neighbours");
    for (std::size_t i = 1; i < c.ringStarts.size(); ++i)
        if (c.ringStarts[i] < c.ringStarts[i - 1]) return fail("its rings overlap");
    return c;
}

}  // namespace role_data_file
