#pragma once
// Plain saved records to and from JSON text.
//
// A record lists its members, in declaration order, with a visitor template:
//
//   struct GameDataStructure {
//       int Coins = 0;
//       bool FinishedTutorial = false;
//       template <class V> void Visit(V& v) { v("Coins", Coins); v("FinishedTutorial", FinishedTutorial); }
//   };
//   std::string text = qm::ToJson(rec);                      // {"Coins":0,"FinishedTutorial":false}
//   std::string pretty = qm::ToJson(rec, qm::JsonStyle::Indented);
//   std::string error;
//   bool ok = qm::FromJson(text, rec, &error);
//
// Members may be bool, any integer type (range-checked on reading), float, double, std::string, enums
// (stored as their integer), nested records (anything with Visit) and std::vector of any of these.
// Reading: members missing from the text keep their current values, unknown members are ignored, and on any
// failure (malformed text, a member of the wrong type, a number out of range) FromJson returns false with a
// message and leaves the record untouched (it reads into a copy, so records must be copyable). Integers must
// be written as integers ("3", not "3.0"); bools as true/false. Nothing here throws.
//
// Floats are written in their shortest round-trip form (0.1f -> 0.1, 3.f -> 3) and read back bit-exact, here
// and by any JSON reader that parses a double and rounds it to float.
// Non-finite numbers have no JSON form: they are written as null and read back as NaN.
//
// The JSON parser lives in Json.cpp only, so including this header stays cheap.
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qm {

enum class JsonStyle {
    Compact, // no whitespace at all
    Indented // one member per line, 4-space indent, "key": value
};

// Streams JSON text. Values inside an object must each follow a Key().
// Appends `v` to `out` as a JSON string: quoted, with quotes, backslashes and control characters escaped,
// UTF-8 kept as is and bytes that are not valid UTF-8 replaced by U+FFFD, so the text always parses again.
void AppendJsonString(std::string& out, std::string_view v);

class JsonWriter {
  public:
    explicit JsonWriter(JsonStyle style = JsonStyle::Compact) : style_(style) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view name);

    void Bool(bool v);
    void Int(std::int64_t v);
    void UInt(std::uint64_t v);
    void Float(float v);
    void Double(double v);
    void String(std::string_view v);

    const std::string& Text() const { return out_; }
    std::string Take() { return std::move(out_); }

  private:
    void BeforeValue();
    void NewLine();

    struct Frame {
        bool array;
        bool empty;
    };
    JsonStyle style_;
    std::string out_;
    std::vector<Frame> frames_;
};

// Walks parsed JSON. It has a current value; Enter... steps into a member or an element, Leave steps back.
// Every Read... checks the current value's type and, on a mismatch, records an error naming the member's
// path (e.g. "Items[2].Name: expected a string, found a number") and returns false. After the first error
// the reader stays failed.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text);
    ~JsonReader();
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    bool Ok() const;
    const std::string& Error() const;
    // Records an error about the current value (first error wins); returns false.
    bool Fail(std::string_view what);

    bool ExpectObject();
    bool ExpectArray();
    // Steps into the member of the current object; false (and no error) when it is absent.
    bool EnterMember(std::string_view name);
    // Size of the current array (0 if it is none).
    std::size_t ArraySize() const;
    void EnterElement(std::size_t index);
    void Leave();

    bool ReadBool(bool& out);
    bool ReadInt(std::int64_t& out);
    bool ReadUInt(std::uint64_t& out);
    bool ReadFloat(float& out);
    bool ReadDouble(double& out);
    bool ReadString(std::string& out);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

namespace json_detail {

struct NameProbe {
    template <class M> void operator()(std::string_view, M&) {}
};
template <class T>
concept Record = requires(T& t, NameProbe& p) {
    t.Visit(p);
};

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T> inline constexpr bool kUnsupported = false;

template <class T> void Write(JsonWriter& w, const T& v);
template <class T> bool Read(JsonReader& r, T& v);

struct WriteVisitor {
    JsonWriter& w;
    template <class M> void operator()(std::string_view name, const M& member) {
        w.Key(name);
        Write(w, member);
    }
};

struct ReadVisitor {
    JsonReader& r;
    template <class M> void operator()(std::string_view name, M& member) {
        if (!r.Ok() || !r.EnterMember(name)) return;
        Read(r, member);
        r.Leave();
    }
};

template <class T> void Write(JsonWriter& w, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        w.Bool(v);
    } else if constexpr (std::is_enum_v<T>) {
        Write(w, static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        w.Int(v);
    } else if constexpr (std::is_integral_v<T>) {
        w.UInt(v);
    } else if constexpr (std::is_same_v<T, float>) {
        w.Float(v);
    } else if constexpr (std::is_same_v<T, double>) {
        w.Double(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        w.String(v);
    } else if constexpr (IsVector<T>::value) {
        w.BeginArray();
        for (const auto& e : v)
            Write(w, static_cast<const typename T::value_type&>(e));
        w.EndArray();
    } else if constexpr (Record<T>) {
        w.BeginObject();
        WriteVisitor visitor{w};
        // Visit only reads the members when handed a writer.
        const_cast<T&>(v).Visit(visitor);
        w.EndObject();
    } else {
        static_assert(kUnsupported<T>, "this member type cannot be stored as JSON");
    }
}

template <class T> bool Read(JsonReader& r, T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return r.ReadBool(v);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!Read(r, raw)) return false;
        v = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        std::int64_t raw = 0;
        if (!r.ReadInt(raw)) return false;
        if (!std::in_range<T>(raw)) return r.Fail("number out of range");
        v = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        std::uint64_t raw = 0;
        if (!r.ReadUInt(raw)) return false;
        if (!std::in_range<T>(raw)) return r.Fail("number out of range");
        v = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_same_v<T, float>) {
        return r.ReadFloat(v);
    } else if constexpr (std::is_same_v<T, double>) {
        return r.ReadDouble(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return r.ReadString(v);
    } else if constexpr (IsVector<T>::value) {
        if (!r.ExpectArray()) return false;
        T out;
        const std::size_t n = r.ArraySize();
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            typename T::value_type e{};
            r.EnterElement(i);
            const bool ok = Read(r, e);
            r.Leave();
            if (!ok) return false;
            out.push_back(std::move(e));
        }
        v = std::move(out);
        return true;
    } else if constexpr (Record<T>) {
        if (!r.ExpectObject()) return false;
        ReadVisitor visitor{r};
        v.Visit(visitor);
        return r.Ok();
    } else {
        static_assert(kUnsupported<T>, "this member type cannot be read from JSON");
    }
}

} // namespace json_detail

template <json_detail::Record T> std::string ToJson(const T& record, JsonStyle style = JsonStyle::Compact) {
    JsonWriter w(style);
    json_detail::Write(w, record);
    return w.Take();
}

// Reads into a copy first, so the record only changes when the whole text was good.
template <json_detail::Record T>
bool FromJson(std::string_view text, T& record, std::string* error = nullptr) {
    JsonReader r(text);
    T staged = record;
    if (r.Ok()) json_detail::Read(r, staged);
    if (!r.Ok()) {
        if (error) *error = r.Error();
        return false;
    }
    record = std::move(staged);
    if (error) error->clear();
    return true;
}

} // namespace qm
