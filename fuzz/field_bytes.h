#pragma once
// The bytes of the play fuzzer's input, read and written field by field.
// Each field has the range the authoring tool gives it: most inputs decode
// to a value inside that range, some to an end of the field's type (its
// least and greatest value, 0, -1, just outside the range, or raw bytes).
// The encoder writes the bytes that decode to a value a record holds, so
// that stored stages can seed the corpus; the two share every choice.
//
// A field: one selector byte. Below kInRange, the value is lo plus the next
// bytes (as many as the range needs) modulo the range's length; otherwise
// the selector modulo 8 picks an end. A count: one byte, a small count
// below kLongCount, otherwise two more bytes. Past the end of the input
// every byte reads 0: a short input makes a small, plain game. A list of a
// usual length (the key slots, the inheritance flags) takes it unless its
// byte is kOtherLength or more.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace fuzzgame {

inline constexpr std::uint8_t kInRange = 216;
inline constexpr std::uint8_t kRawSelector = kInRange + 7;
inline constexpr std::uint8_t kLongCount = 240;
inline constexpr std::uint8_t kOtherLength = 232;

// Bytes that hold any offset within a range of this length.
inline int RangeBytes(std::uint64_t span)
{
    int n = 1;
    while (n < 8 && (span >> (8 * n)) != 0)
        ++n;
    return n;
}

template <class T> constexpr long long TypeMin()
{
    return static_cast<long long>(std::numeric_limits<T>::min());
}
template <class T> constexpr long long TypeMax()
{
    return static_cast<long long>(std::numeric_limits<T>::max());
}

class Decoder {
public:
    static constexpr bool kDecoding = true;

    explicit Decoder(std::span<const std::uint8_t> data) : m_Data(data) {}

    std::uint8_t Byte() { return m_Pos < m_Data.size() ? m_Data[m_Pos++] : 0; }
    std::uint64_t Bytes(int n)
    {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= std::uint64_t{Byte()} << (8 * i);
        return v;
    }
    bool AtEnd() const { return m_Pos >= m_Data.size(); }
    // A byte that picks a way of writing what follows; the encoder names it.
    std::uint8_t Select(std::uint8_t) { return Byte(); }

    // An integer field of type T whose authoring range is lo..hi.
    template <class T> void Field(T& value, long long lo, long long hi)
    {
        static_assert(std::is_integral_v<T>);
        lo = std::clamp(lo, TypeMin<T>(), TypeMax<T>());
        hi = std::clamp(hi, lo, TypeMax<T>());
        const std::uint8_t s = Byte();
        if (s < kInRange) {
            const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
            const std::uint64_t raw = Bytes(RangeBytes(span - 1));
            value = static_cast<T>(lo + static_cast<long long>(span == 0 ? raw : raw % span));
            return;
        }
        switch (s % 8) {
        case 0:
            value = std::numeric_limits<T>::min();
            break;
        case 1:
            value = std::numeric_limits<T>::max();
            break;
        case 2:
            value = static_cast<T>(lo);
            break;
        case 3:
            value = static_cast<T>(hi);
            break;
        case 4:
            value = static_cast<T>(std::max(lo - 1, TypeMin<T>()));
            break;
        case 5:
            value = static_cast<T>(std::min(hi + 1, TypeMax<T>()));
            break;
        case 6:
            value = 0;
            break;
        default:
            value = static_cast<T>(Bytes(sizeof(T)));
            break;
        }
    }

    // A double field whose range is lo..hi; the ends add NaN and infinities.
    void Real(double& value, double lo, double hi)
    {
        const std::uint8_t s = Byte();
        if (s < kInRange) {
            value = lo + (hi - lo) * static_cast<double>(Bytes(2)) / 65535.0;
            return;
        }
        switch (s % 8) {
        case 0:
            value = -std::numeric_limits<double>::max();
            break;
        case 1:
            value = std::numeric_limits<double>::max();
            break;
        case 2:
            value = std::numeric_limits<double>::quiet_NaN();
            break;
        case 3:
            value = std::numeric_limits<double>::infinity();
            break;
        case 4:
            value = -std::numeric_limits<double>::infinity();
            break;
        case 5:
            value = hi * 1e6;
            break;
        case 6:
            value = 0;
            break;
        default: {
            const std::uint64_t bits = Bytes(8);
            std::memcpy(&value, &bits, sizeof value);
            break;
        }
        }
    }

    // The length of a list: mostly up to `small`, sometimes up to `most`.
    int Count(std::size_t, int small, int most)
    {
        const std::uint8_t b = Byte();
        if (b < kLongCount) return b % (small + 1);
        return static_cast<int>(Bytes(2) % static_cast<std::uint64_t>(most + 1));
    }

    // The length of a list that mostly has its usual length.
    int Length(std::size_t, int usual, int most)
    {
        if (Byte() < kOtherLength) return usual;
        return static_cast<int>(Bytes(2) % static_cast<std::uint64_t>(most + 1));
    }

    // Raw text bytes: a length up to `most`, then the bytes.
    void RawText(std::string& text, int most)
    {
        const int n = static_cast<int>(Bytes(2) % static_cast<std::uint64_t>(most + 1));
        text.clear();
        for (int i = 0; i < n; ++i)
            text.push_back(static_cast<char>(Byte()));
    }

private:
    std::span<const std::uint8_t> m_Data;
    std::size_t m_Pos = 0;
};

class Encoder {
public:
    static constexpr bool kDecoding = false;

    void Put(std::uint8_t b) { m_Out.push_back(b); }
    void PutBytes(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            Put(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> Take() { return std::move(m_Out); }
    std::uint8_t Select(std::uint8_t b)
    {
        Put(b);
        return b;
    }

    template <class T> void Field(T& value, long long lo, long long hi)
    {
        static_assert(std::is_integral_v<T>);
        lo = std::clamp(lo, TypeMin<T>(), TypeMax<T>());
        hi = std::clamp(hi, lo, TypeMax<T>());
        const long long v = static_cast<long long>(value);
        if (v >= lo && v <= hi) {
            const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
            Put(0);
            PutBytes(static_cast<std::uint64_t>(v - lo), RangeBytes(span - 1));
            return;
        }
        Put(kRawSelector);
        PutBytes(static_cast<std::uint64_t>(v), sizeof(T));
    }

    void Real(double& value, double, double)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Put(kRawSelector);
        PutBytes(bits, 8);
    }

    // Writes the count the list will keep (at most `most`) and returns it.
    int Count(std::size_t have, int small, int most)
    {
        const int n = static_cast<int>(std::min<std::size_t>(have, static_cast<std::size_t>(most)));
        if (n <= small && n < kLongCount) {
            Put(static_cast<std::uint8_t>(n));
        } else {
            Put(kLongCount);
            PutBytes(static_cast<std::uint64_t>(n), 2);
        }
        return n;
    }

    int Length(std::size_t have, int usual, int most)
    {
        if (have == static_cast<std::size_t>(usual)) {
            Put(0);
            return usual;
        }
        const int n = static_cast<int>(std::min<std::size_t>(have, static_cast<std::size_t>(most)));
        Put(kOtherLength);
        PutBytes(static_cast<std::uint64_t>(n), 2);
        return n;
    }

    void RawText(std::string& text, int most)
    {
        if (text.size() > static_cast<std::size_t>(most)) text.resize(static_cast<std::size_t>(most));
        PutBytes(text.size(), 2);
        for (char c : text)
            Put(static_cast<std::uint8_t>(c));
    }

private:
    std::vector<std::uint8_t> m_Out;
};

} // namespace fuzzgame
