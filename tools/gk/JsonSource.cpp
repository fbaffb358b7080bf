#include "tools/gk/JsonSource.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

#include "platform/Files.h"
#include "tools/gk/Command.h"

namespace gk {
namespace {

// Keys of the object that stands for a value read with its line.
constexpr const char* kValueKey = "\x01value";
constexpr const char* kLineKey = "\x01line";

// Reads characters for the parser and counts the lines it has passed.
class LineCountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    LineCountingIterator(const char* at, int* line) : at_(at), line_(line) {}
    reference operator*() const { return *at_; }
    LineCountingIterator& operator++() {
        if (*at_ == '\n') ++*line_;
        ++at_;
        return *this;
    }
    LineCountingIterator operator++(int) {
        LineCountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const LineCountingIterator& other) const { return at_ == other.at_; }
    bool operator!=(const LineCountingIterator& other) const { return at_ != other.at_; }

private:
    const char* at_;
    int* line_;
};

bool IsWrapped(const nlohmann::json& node) {
    return node.is_object() && node.size() == 2 && node.contains(kValueKey) && node.contains(kLineKey);
}

}  // namespace

bool JsonSource::Load(const std::string& path) {
    path_ = path;
    std::vector<uint8_t> bytes;
    if (!ReadInput(path, bytes)) return false;
    const char* begin = reinterpret_cast<const char*>(bytes.data());
    int line = 1;
    auto wrap = [&line](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::value && parsed.is_primitive() && !parsed.is_null())
            parsed = nlohmann::json{{kValueKey, std::move(parsed)}, {kLineKey, line}};
        return true;
    };
    try {
        root_ = nlohmann::json::parse(LineCountingIterator(begin, &line),
                                      LineCountingIterator(begin + bytes.size(), &line), wrap, true, true);
    } catch (const nlohmann::json::parse_error& error) {
        size_t at = std::min<size_t>(error.byte, bytes.size());
        int errorLine = 1 + static_cast<int>(std::count(begin, begin + at, '\n'));
        return ToolError(path, errorLine, std::string("not valid JSON: ") + error.what()) == 0;
    }
    return true;
}

const nlohmann::json& JsonSource::Value(const nlohmann::json& node) {
    return IsWrapped(node) ? node.at(kValueKey) : node;
}

int JsonSource::Line(const nlohmann::json& node) {
    return IsWrapped(node) ? node.at(kLineKey).get<int>() : 0;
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
    if (!object.is_object() || IsWrapped(object)) {
        Error(object, "expected an object");
        return false;
    }
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) == keys.end()) {
            Error(item.value(), "unknown key \"" + key + "\"");
            return false;
        }
    }
    return true;
}

}  // namespace gk
