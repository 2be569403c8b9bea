/*
 * Writes JSON text piece by piece and reads it back by walking a tree that nlohmann::json has
 * parsed. On the writing side a stack of open containers decides where commas and line breaks go:
 * array elements get theirs from BeforeValue(), object members from Key(). On the reading side the
 * constructor parses the whole text once, and a stack of pointers into that tree marks the current
 * value, with a parallel list of path names for messages. Errors are recorded rather than thrown
 * while parsing, and the first one stays.
 */
#include "engine/json/Json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace qm {

using nlohmann::json;

// ---------------------------------------------------------------- writing

void JsonWriter::NewLine() {
    // The indent follows the number of containers still open, so with two open a line starts with
    // 8 spaces. Compact style returns before adding anything.
    if (style_ != JsonStyle::Indented) return;
    out_ += '\n';
    out_.append(frames_.size() * 4, ' ');
}

// Puts the separator in front of an array element. A value inside an object adds nothing here,
// because Key() has already written the comma and the line break.
void JsonWriter::BeforeValue() {
    if (frames_.empty() || !frames_.back().array) return; // top level, or after a Key()
    if (!frames_.back().empty) out_ += ',';
    frames_.back().empty = false;
    NewLine();
}

void JsonWriter::BeginObject() {
    // This has to come before the push: it looks at the enclosing container, which would no longer
    // be the top frame afterwards.
    BeforeValue();
    out_ += '{';
    frames_.push_back({false, true});
}

void JsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    frames_.push_back({true, true});
}

void JsonWriter::EndObject() {
    // The flag is read before the pop discards it, and the pop comes before NewLine() so that the
    // closing brace lines up with the line that opened the object. An empty object stays "{}" in
    // both styles.
    const bool empty = frames_.back().empty;
    frames_.pop_back();
    if (!empty) NewLine();
    out_ += '}';
}

void JsonWriter::EndArray() {
    const bool empty = frames_.back().empty;
    frames_.pop_back();
    if (!empty) NewLine();
    out_ += ']';
}

void AppendJsonString(std::string& out, std::string_view v) {
    bool plain = true;
    for (const char c : v)
        plain = plain && c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    // Printable ASCII without quotes or backslashes needs no escaping and is copied directly.
    // Bytes of 0x80 and up fail the test whether char is signed or not, so UTF-8 goes to the
    // library, whose replace handler keeps a bad sequence from throwing.
    if (plain) {
        out += '"';
        out += v;
        out += '"';
    } else {
        out += json(std::string(v)).dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

void JsonWriter::Key(std::string_view name) {
    // Needs an open object, as the top frame is used without a check.
    Frame& f = frames_.back();
    if (!f.empty) out_ += ',';
    f.empty = false;
    NewLine();
    AppendJsonString(out_, name);
    out_ += style_ == JsonStyle::Indented ? ": " : ":";
}

void JsonWriter::Bool(bool v) {
    BeforeValue();
    out_ += v ? "true" : "false";
}

void JsonWriter::Int(std::int64_t v) {
    BeforeValue();
    // The longest 64-bit value, -9223372036854775808, takes 20 characters. to_chars adds no
    // terminator, so the returned pointer marks the end.
    char buf[24];
    out_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void JsonWriter::UInt(std::uint64_t v) {
    BeforeValue();
    char buf[24];
    out_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

namespace {
// Shortest text that reads back as exactly the same value. A negative zero keeps its sign only as "-0.0"
// (the parser reads "-0" as the integer 0).
template <class F> void AppendNumber(std::string& out, F v) {
    if (!std::isfinite(v)) {
        out += "null";
    } else if (v == 0 && std::signbit(v)) {
        out += "-0.0";
    } else {
        char buf[40];
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    }
}
} // namespace

void JsonWriter::Float(float v) {
    BeforeValue();
    // Remembers where this number begins, so that its text alone can be read back and, if need be,
    // cut off and rewritten.
    const std::size_t start = out_.size();
    AppendNumber(out_, v);
    // Readers parse numbers as doubles and round those to float. For a few floats (7.038531e-26 is one) the
    // shortest text lies so close to a halfway point between two floats that this double rounding picks the
    // neighbour; those are written as the exact double instead, which every reader brings back unchanged.
    double d = 0;
    const char* first = out_.data() + start;
    const char* last = out_.data() + out_.size();
    if (std::isfinite(v) && (std::from_chars(first, last, d).ptr != last || static_cast<float>(d) != v)) {
        out_.resize(start);
        AppendNumber(out_, static_cast<double>(v));
    }
}

void JsonWriter::Double(double v) {
    BeforeValue();
    AppendNumber(out_, v);
}

void JsonWriter::String(std::string_view v) {
    BeforeValue();
    AppendJsonString(out_, v);
}

// ---------------------------------------------------------------- reading

struct JsonReader::Impl {
    json root;
    // Points into root, which must not change after parsing. The root itself is the bottom entry,
    // so this stack is one longer than path.
    std::vector<const json*> stack;
    std::vector<std::string> path; // ".Name" or "[3]" per level below the root
    std::string error;
    bool ok = true;

    const json& Current() const { return *stack.back(); }
    std::string Where() const {
        if (path.empty()) return "the record";
        std::string s;
        for (const std::string& p : path)
            s += p;
        // Drops the leading dot: ".Items", "[2]" and ".Name" join to "Items[2].Name", while a root
        // array gives "[2].Name" unchanged.
        return s[0] == '.' ? s.substr(1) : s;
    }
};

namespace {
// Names a value for an error message and keeps it short: containers only by kind, strings in full
// up to 40 characters with quotes and escapes counted, and numbers, booleans and null as their
// JSON text.
std::string Describe(const json& v) {
    switch (v.type()) {
    case json::value_t::object:
        return "an object";
    case json::value_t::array:
        return "an array";
    case json::value_t::string: {
        std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
        return s.size() > 40 ? "a long string" : "the string " + s;
    }
    default:
        return v.dump();
    }
}
} // namespace

JsonReader::JsonReader(std::string_view text) : impl_(std::make_unique<Impl>()) {
    try {
        impl_->root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag; keep where and why.
        std::string what = e.what();
        const auto close = what.find("] ");
        if (what.rfind("[json.exception.", 0) == 0 && close != std::string::npos) what.erase(0, close + 2);
        impl_->error = "not valid JSON: " + what;
        impl_->ok = false;
    }
    // Pushed after a failed parse too. root is then still null, so Current() stays valid and
    // EnterMember() simply finds nothing.
    impl_->stack.push_back(&impl_->root);
}

JsonReader::~JsonReader() = default;

bool JsonReader::Ok() const {
    return impl_->ok;
}
const std::string& JsonReader::Error() const {
    return impl_->error;
}

// Later errors are dropped, since they often follow from the first. The constant false lets a
// caller report and return in one statement.
bool JsonReader::Fail(std::string_view what) {
    if (impl_->ok) {
        impl_->ok = false;
        impl_->error = impl_->Where() + ": " + std::string(what);
    }
    return false;
}

namespace {
// Returns false through Fail(), which is what makes the "is it || Expected(...)" tests below come
// out false after recording the mismatch.
bool Expected(JsonReader& r, const json& found, const char* wanted) {
    return r.Fail(std::string("expected ") + wanted + ", found " + Describe(found));
}
} // namespace

bool JsonReader::ExpectObject() {
    if (!impl_->ok) return false;
    return impl_->Current().is_object() || Expected(*this, impl_->Current(), "an object");
}

bool JsonReader::ExpectArray() {
    if (!impl_->ok) return false;
    return impl_->Current().is_array() || Expected(*this, impl_->Current(), "an array");
}

// The stack and the path grow together, and only on success, so Leave() belongs after a true
// result and not after a false one.
bool JsonReader::EnterMember(std::string_view name) {
    const json& cur = impl_->Current();
    if (!cur.is_object()) return false;
    const auto it = cur.find(name);
    if (it == cur.end()) return false;
    impl_->stack.push_back(&*it);
    impl_->path.push_back("." + std::string(name));
    return true;
}

std::size_t JsonReader::ArraySize() const {
    const json& cur = impl_->Current();
    return cur.is_array() ? cur.size() : 0;
}

// at() throws for an index past the end, so the index has to be below ArraySize().
void JsonReader::EnterElement(std::size_t index) {
    impl_->stack.push_back(&impl_->Current().at(index));
    impl_->path.push_back("[" + std::to_string(index) + "]");
}

void JsonReader::Leave() {
    impl_->stack.pop_back();
    impl_->path.pop_back();
}

bool JsonReader::ReadBool(bool& out) {
    const json& v = impl_->Current();
    if (!v.is_boolean()) return Expected(*this, v, "true or false");
    out = v.get<bool>();
    return true;
}

bool JsonReader::ReadInt(std::int64_t& out) {
    const json& v = impl_->Current();
    // The parser stores non-negative integers as unsigned and only negative ones as signed.
    // is_number_integer() is true for both, so the unsigned case must come first to catch values
    // such as 9223372036854775808, one more than an int64 holds.
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return Fail("number out of range");
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        out = v.get<std::int64_t>();
        return true;
    }
    return Expected(*this, v, "an integer");
}

bool JsonReader::ReadUInt(std::uint64_t& out) {
    const json& v = impl_->Current();
    if (v.is_number_unsigned()) {
        out = v.get<std::uint64_t>();
        return true;
    }
    // Only negative integers get this far, so the message speaks of range and not of a wrong type.
    if (v.is_number_integer()) return Fail("number out of range");
    return Expected(*this, v, "an integer");
}

bool JsonReader::ReadDouble(double& out) {
    const json& v = impl_->Current();
    if (v.is_null()) {
        out = std::numeric_limits<double>::quiet_NaN(); // how a non-finite number was written
        return true;
    }
    if (!v.is_number()) return Expected(*this, v, "a number");
    out = v.get<double>();
    return true;
}

bool JsonReader::ReadFloat(float& out) {
    double d = 0;
    if (!ReadDouble(d)) return false;
    // Anything from halfway past the largest float up would round to infinity.
    static const double kFloatLimit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    // The largest float is 2^128 - 2^104, and half a step further is 2^128 - 2^103. That tie
    // already rounds to infinity, hence >= and not >. The NaN that ReadDouble() makes from null
    // passes through.
    if (std::isfinite(d) && std::fabs(d) >= kFloatLimit) return Fail("number out of range");
    // The parser rounds decimal text correctly to a double; the writer chose text whose double rounds back
    // to exactly the float it wrote.
    out = static_cast<float>(d);
    return true;
}

bool JsonReader::ReadString(std::string& out) {
    const json& v = impl_->Current();
    if (!v.is_string()) return Expected(*this, v, "a string");
    out = v.get<std::string>();
    return true;
}

} // namespace qm
