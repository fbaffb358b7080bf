/*
 * Parses JSON text, comments allowed, through nlohmann's SAX interface. Each string, number and
 * boolean is wrapped as a one-member object whose key carries the line it was read on. A
 * line-counting iterator advances a counter that the builder reads at each callback, and the
 * builder keeps a stack of open containers so each value is placed directly. Value, Line, Text and
 * Where see through those wrappers or find a node with a line. Error and OnlyKeys report through
 * ToolError under the path that Load or Parse stored.
 */
#include "tools/gk/JsonSource.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "tools/gk/Command.h"

namespace gk {
namespace {

// A value read with its line stands as an object of one member, named by this mark and the line:
// {"\x01" "12": value}. One member keeps the wrapping cheap beside the value itself.
constexpr char kLineMark = '\x01';

// Reads characters for the parser and counts the lines it has passed.
class LineCountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // The line counter is shared with the end iterator and the builder. Only advancing bumps it.
    LineCountingIterator(const char* at, int* line) : at_(at), line_(line) {}
    reference operator*() const { return *at_; }
    LineCountingIterator& operator++() {
        // Counts a newline as it is passed, so the count is 1 plus the newlines consumed so far.
        if (*at_ == '\n') ++*line_;
        ++at_;
        return *this;
    }
    LineCountingIterator operator++(int) {
        LineCountingIterator before = *this;
        ++*this;
        return before;
    }
    // Compares position only, so the advancing iterator equals the end iterator once it reaches
    // the end of the text.
    bool operator==(const LineCountingIterator& other) const { return at_ == other.at_; }
    bool operator!=(const LineCountingIterator& other) const { return at_ != other.at_; }

private:
    const char* at_;
    int* line_;
};

// Builds the document as the parser reads it, every string, number and truth value wrapped with
// the line the reader has reached. Each value goes straight into its container, so a source of n
// values takes time in n (a parse callback's parser rescans a container at each end of one inside it).
class LineWrappingBuilder {
public:
    using json = nlohmann::json;

    // line is held by reference, so each Wrap reads the count the iterator has reached at that
    // callback.
    LineWrappingBuilder(json& root, const int& line) : root_(root), line_(line) {}

    // null is stored unwrapped, so Line gives 0 for it.
    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(Wrap(value)); }
    bool number_integer(json::number_integer_t value) { return Put(Wrap(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return Put(Wrap(value)); }
    bool number_float(json::number_float_t value, const std::string&) { return Put(Wrap(value)); }
    bool string(std::string& value) { return Put(Wrap(std::move(value))); }
    // Binary values are stored unwrapped and so have no line.
    bool binary(json::binary_t& value) { return Put(json(std::move(value))); }
    // Put stores the empty object and points last_ at it, and the push makes the new object the
    // target of its keys. The pointers in open_ stay valid because an array only grows while it is
    // innermost, so no open container lives in a vector that reallocates, and object members live
    // in map nodes that do not move.
    bool start_object(size_t) {
        Put(json::value_t::object);
        open_.push_back(last_);
        return true;
    }
    bool key(std::string& name) {
        // operator[] creates the member as null and member_ points at it. A repeated key reaches
        // the same member, so its later value replaces the earlier one.
        member_ = &open_.back()->get_ref<json::object_t&>()[name];
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(size_t) {
        Put(json::value_t::array);
        open_.push_back(last_);
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(size_t at, const std::string&, const Exception& error) {
        // errorAt is the byte position the parser gives. Returning false stops the parse.
        errorAt = at;
        errorText = error.what();
        return false;
    }

    size_t errorAt = 0;
    std::string errorText;

private:
    template <class Value>
    json Wrap(Value&& value) const {
        // The wrapper is a fresh object holding one member, whose key is the mark followed by the
        // decimal line number.
        json wrapped(json::value_t::object);
        wrapped.get_ref<json::object_t&>().emplace(kLineMark + std::to_string(line_),
                                                   std::forward<Value>(value));
        return wrapped;
    }
    bool Put(json&& value) {
        // With no open container, the value is the document's top level and becomes root_.
        if (open_.empty()) {
            root_ = std::move(value);
            last_ = &root_;
        } else if (json& top = *open_.back(); top.is_array()) {
            auto& items = top.get_ref<json::array_t&>();
            items.push_back(std::move(value));
            last_ = &items.back();
        } else {
            *member_ = std::move(value);
            last_ = member_;
        }
        return true;
    }

    json& root_;
    const int& line_;
    std::vector<json*> open_;  // the containers being read, innermost last
    json* member_ = nullptr;   // the object member the next value fills
    json* last_ = nullptr;     // the value put last
};

bool IsWrapped(const nlohmann::json& node) {
    // Only an object with exactly one member, whose key is the mark followed by at least one more
    // character, counts as a wrapper.
    if (!node.is_object() || node.size() != 1) return false;
    const std::string& key = node.begin().key();
    return key.size() > 1 && key[0] == kLineMark;
}

}  // namespace

// On a read failure path_ is still set, so a later Error names the file.
bool JsonSource::Load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadInput(path, bytes)) {
        path_ = path;
        return false;
    }
    return Parse(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

bool JsonSource::Parse(const std::string& name, std::string_view text) {
    path_ = name;
    // root_ is cleared before the parse and again after a failure, so a failed parse leaves null.
    root_ = nullptr;
    int line = 1;
    LineWrappingBuilder builder(root_, line);
    const char* begin = text.data();
    if (nlohmann::json::sax_parse(LineCountingIterator(begin, &line),
                                  LineCountingIterator(begin + text.size(), &line), &builder,
                                  nlohmann::json::input_format_t::json, true, true))
        return true;
    root_ = nullptr;
    // The error position is clamped to the text, and its line is counted again from the text up to
    // that position, rather than taken from the iterator's counter.
    size_t at = std::min(builder.errorAt, text.size());
    int errorLine = 1 + static_cast<int>(std::count(begin, begin + at, '\n'));
    // ToolError returns nonzero, so the comparison turns the complaint into false.
    return ToolError(name, errorLine, "not valid JSON: " + builder.errorText) == 0;
}

const nlohmann::json& JsonSource::Value(const nlohmann::json& node) {
    return IsWrapped(node) ? node.begin().value() : node;
}

int JsonSource::Line(const nlohmann::json& node) {
    // Reads the number after the mark: a key of the mark followed by "12" gives 12.
    return IsWrapped(node) ? std::atoi(node.begin().key().c_str() + 1) : 0;
}

const std::string* JsonSource::Text(const nlohmann::json& node) {
    const nlohmann::json& value = Value(node);
    return value.is_string() ? value.get_ptr<const std::string*>() : nullptr;
}

const nlohmann::json& JsonSource::Where(const nlohmann::json& node) {
    const nlohmann::json* at = &node;
    while ((at->is_object() || at->is_array()) && !at->empty() && Line(*at) == 0) at = &*at->begin();
    return *at;
}

int JsonSource::Error(const nlohmann::json& node, const std::string& message) const {
    return ToolError(path_, Line(node), message);
}

int JsonSource::Error(const std::string& message) const { return ToolError(path_, message); }

bool JsonSource::OnlyKeys(const nlohmann::json& object, std::initializer_list<const char*> keys) const {
    // A wrapped value is a JSON object but stands for a plain value, so it is refused here.
    if (!object.is_object() || IsWrapped(object)) {
        Error(object, "expected an object");
        return false;
    }
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) == keys.end()) {
            // The complaint names the line of the offending member's value.
            Error(item.value(), "unknown key \"" + key + "\"");
            return false;
        }
    }
    return true;
}

}  // namespace gk
