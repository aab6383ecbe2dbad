#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

// A text field of a journal record held in place, at most N bytes of any value: a journal of
// a hundred thousand readings then takes little more memory than its file. A longer text is
// cut to N bytes, as the record cuts it.
template <std::size_t N>
class FieldText {
    static_assert(N < 256, "the record's length byte counts to 255");

public:
    FieldText() = default;
    FieldText(std::string_view text) { Assign(text); }
    FieldText(const std::string& text) { Assign(text); }
    FieldText(const char* text) { Assign(text ? std::string_view(text) : std::string_view()); }

    static constexpr std::size_t capacity() { return N; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const char* data() const { return m_bytes.data(); }
    const char* begin() const { return m_bytes.data(); }
    const char* end() const { return m_bytes.data() + m_size; }
    std::string_view view() const { return {m_bytes.data(), m_size}; }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }

    friend bool operator==(const FieldText& a, const FieldText& b) { return a.view() == b.view(); }
    friend bool operator==(const FieldText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const FieldText& a, const std::string& b) { return a.view() == b; }
    friend bool operator==(const FieldText& a, const char* b) { return a.view() == std::string_view(b); }
    friend std::ostream& operator<<(std::ostream& out, const FieldText& text) { return out << text.view(); }

private:
    void Assign(std::string_view text)
    {
        m_size = static_cast<std::uint8_t>(std::min(text.size(), N));
        std::copy_n(text.data(), m_size, m_bytes.data());
    }

    std::array<char, N> m_bytes{};
    std::uint8_t m_size = 0;
};
