// ASCII PLY reading for ofMesh::load.

#include "platform/of/ofMesh.h"
#include "platform/of/ofUtils.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The bundle's meshes hold 20,700 to 28,900 vertices; the scenes draw point clouds of
// 170,000. A mesh costs its vertices at every frame (noise, cross-fade, draw): with every
// model at this limit a 2 s run of the model scene takes 35 s instead of 2.5 s, at 300,000
// 49 s, at the ten million a header once claimed over 8 minutes. The lowest limit that still
// takes a mesh as large as the scenes' own clouds; a header that claims more is refused unread.
constexpr std::size_t kMaxVertices = 170000;

// One property line of the header; each item's values come in the data in the same order as these.
struct Property {
    std::string name;
    std::string type;     // scalar type, or the list's item type
    std::string listType; // count type of a list property; empty for scalars
};

// An element line of the header, with its item count and the properties each item lists, in order.
struct Element {
    std::string name;
    std::size_t count = 0;
    std::vector<Property> properties;
};

// Types allowed as a list's count type; with the float names below they are the only types the
// header may declare.
bool isIntegerType(const std::string& t) {
    return t == "char" || t == "uchar" || t == "short" || t == "ushort" || t == "int" ||
           t == "uint" || t == "int8" || t == "uint8" || t == "int16" || t == "uint16" ||
           t == "int32" || t == "uint32";
}

bool isKnownType(const std::string& t) {
    return isIntegerType(t) || t == "float" || t == "double" || t == "float32" || t == "float64";
}

// Largest value of an unsigned byte-like colour type: byte colours scale by 1/255.
bool isByteColour(const std::string& t) {
    return t == "uchar" || t == "uint8" || t == "char";
}

// True only when the whole word is a finite number: "12x" fails because ptr stops short of the
// end, and "inf" or "nan" fail on isfinite.
bool toDouble(std::string_view s, double& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

// Reads the header line by line, then the data as a stream of words that may wrap across lines;
// line_ counts every line taken, for the error messages.
class Reader {
public:
    explicit Reader(std::istream& in) : in_(in) {}

    // The next blank-separated word of the data, across lines.
    std::optional<std::string> word() {
        while (true) {
            std::string w;
            if (words_ >> w) {
                return w;
            }
            std::string line;
            if (!std::getline(in_, line)) {
                return std::nullopt;
            }
            ++line_;
            // clear resets the fail state left by the used-up previous line; without it the next
            // extraction would fail at once.
            words_.clear();
            words_.str(line);
        }
    }

    // Null both at the end of input and for a word that is not a finite number, so callers treat
    // both as bad data.
    std::optional<double> number() {
        auto w = word();
        double d = 0.0;
        if (!w || !toDouble(*w, d)) {
            return std::nullopt;
        }
        return d;
    }

    bool headerLine(std::string& line) {
        if (!std::getline(in_, line)) {
            return false;
        }
        ++line_;
        // Strips a CR, so a header written with CRLF line ends still matches "ply" and
        // "end_header".
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return true;
    }

    int line() const { return line_; }

private:
    std::istream& in_;
    std::istringstream words_;
    int line_ = 0;
};

} // namespace

bool ofMesh::load(const std::string& path) {
    // Cleared first, and fail clears again, so a load that fails at any step leaves the mesh
    // empty.
    clear();
    std::string full = ofToDataPath(path);
    // Binary mode does no newline translation, so tellg after the header is a byte offset that can
    // be compared with file_size.
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        platform::log("ofMesh: cannot open \"%s\"", full.c_str());
        return false;
    }
    Reader reader(in);
    // Logs the reader's current line number, empties the mesh and returns false; every error path
    // after the file opens returns through it.
    auto fail = [&](const std::string& why) {
        platform::log("ofMesh: \"%s\" line %d: %s", full.c_str(), reader.line(), why.c_str());
        clear();
        return false;
    };

    // Header.
    std::string line;
    if (!reader.headerLine(line) || line != "ply") {
        return fail("not a PLY file");
    }
    std::vector<Element> elements;
    bool ascii = false;
    while (true) {
        if (!reader.headerLine(line)) {
            return fail("the header has no end_header");
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "end_header") {
            break;
        }
        if (key == "format") {
            std::string format;
            words >> format;
            // Any format other than ascii, e.g. binary_little_endian, is refused here.
            ascii = format == "ascii";
            if (!ascii) {
                return fail("only ASCII PLY is read, not " + format);
            }
        } else if (key == "element") {
            Element e;
            // Starts at -1, so a missing or non-numeric count fails the check below.
            long long count = -1;
            words >> e.name >> count;
            if (e.name.empty() || count < 0 || words.fail()) {
                return fail("bad element line");
            }
            e.count = static_cast<std::size_t>(count);
            elements.push_back(e);
        } else if (key == "property") {
            if (elements.empty()) {
                return fail("a property before any element");
            }
            Property p;
            std::string type;
            words >> type;
            if (type == "list") {
                // The list form is: property list <count type> <item type> <name>.
                words >> p.listType >> p.type >> p.name;
                if (!isIntegerType(p.listType) || !isKnownType(p.type)) {
                    return fail("bad list property");
                }
            } else {
                p.type = type;
                words >> p.name;
                if (!isKnownType(p.type)) {
                    return fail("unknown property type " + type);
                }
            }
            if (p.name.empty()) {
                return fail("property without a name");
            }
            elements.back().properties.push_back(p);
        } else if (key != "comment" && key != "obj_info" && !key.empty()) {
            return fail("unknown header line \"" + line + "\"");
        }
    }
    // Catches a header that reaches end_header without any format line.
    if (!ascii) {
        return fail("no format line");
    }
    // The header's counts, checked before anything is reserved for them: every value takes at
    // least a digit and a separator (the last one no separator).
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(full, ec);
    // After end_header the stream sits at the first data byte.
    const auto headerEnd = in.tellg();
    if (ec || headerEnd < 0) {
        return fail("cannot be read");
    }
    // Bytes after the header, plus one for the last value's missing separator. Example: 100 data
    // bytes give a budget of 101; a vertex element with 3 properties has perItem 6, so 16 items
    // pass (101 / 6 = 16) and 17 are refused.
    std::uint64_t budget = fileSize - static_cast<std::uint64_t>(headerEnd) + 1;
    const std::uint64_t fileBytes = fileSize;
    for (const Element& e : elements) {
        if (e.name == "vertex" && e.count > kMaxVertices) {
            return fail("claims " + std::to_string(e.count) + " vertices, more than " +
                        std::to_string(kMaxVertices));
        }
        // An item without properties still takes its line: at least a byte.
        const std::uint64_t perItem = std::max<std::uint64_t>(1, e.properties.size() * 2);
        // Compared by division, so count * perItem cannot overflow; the budget then shrinks by
        // this element's share, so later elements only get what remains. A list property counts
        // two bytes here, as if it held only its count word.
        if (e.count > budget / perItem) {
            return fail("claims " + std::to_string(e.count) + " " + e.name +
                        " items, more than the file holds");
        }
        budget -= perItem * e.count;
    }

    // Data, element by element, in header order.
    for (const Element& e : elements) {
        bool isVertex = e.name == "vertex";
        bool isFace = e.name == "face";
        // An element with no properties has no words in the data, so nothing is read for it; a
        // nonempty vertex element of this kind is refused because it gives no positions.
        if (e.properties.empty()) {
            if (isVertex && e.count > 0) {
                return fail("vertices without properties: no positions");
            }
            continue; // holds no data
        }
        if (isVertex) {
            // Reserving is bounded here, since the vertex count has passed kMaxVertices and the
            // size budget.
            vertices_.reserve(e.count);
        }
        for (std::size_t item = 0; item < e.count; ++item) {
            glm::vec3 position(0.0f);
            glm::vec3 normal(0.0f);
            // Opaque white by default: a file with only red, green and blue keeps alpha 1, and any
            // missing channel stays at 1.
            ofFloatColor colour(1.0f, 1.0f, 1.0f, 1.0f);
            glm::vec2 tex(0.0f);
            bool hasNormal = false;
            bool hasColour = false;
            bool hasTex = false;
            for (const Property& p : e.properties) {
                if (!p.listType.empty()) {
                    auto count = reader.number();
                    // A count must be whole, not negative and no larger than the file's size in
                    // bytes; 2.5 or -1 is refused.
                    if (!count || *count < 0 || *count != std::floor(*count) ||
                        *count > static_cast<double>(fileBytes)) {
                        return fail("bad list length");
                    }
                    std::vector<double> values;
                    for (std::size_t k = 0; k < static_cast<std::size_t>(*count); ++k) {
                        auto v = reader.number();
                        if (!v) {
                            return fail("bad list entry");
                        }
                        values.push_back(*v);
                    }
                    // Lists of other elements or with other names are read only to move past their
                    // values.
                    if (isFace && (p.name == "vertex_indices" || p.name == "vertex_index")) {
                        // Polygons become triangle fans.
                        for (std::size_t k = 2; k < values.size(); ++k) {
                            for (double v : {values[0], values[k - 1], values[k]}) {
                                // Only the uint32 range is checked; the cast truncates a
                                // fractional index, e.g. 1.7 becomes 1.
                                if (v < 0 || v > std::numeric_limits<ofIndexType>::max()) {
                                    return fail("face index out of range");
                                }
                                indices_.push_back(static_cast<ofIndexType>(v));
                            }
                        }
                    }
                    continue;
                }
                auto v = reader.number();
                if (!v) {
                    return fail("bad or missing value for " + e.name + " " + p.name);
                }
                // Scalars of other elements are still read, so the stream stays aligned with the
                // next property.
                if (!isVertex) {
                    continue;
                }
                float f = static_cast<float>(*v);
                // Byte-typed colours scale to 0..1 (255 gives 1.0, 128 about 0.502); float colours
                // are taken as they are.
                float c = isByteColour(p.type) ? f / 255.0f : f;
                const std::string& n = p.name;
                // Property names not matched below are read and ignored.
                if (n == "x") {
                    position.x = f;
                } else if (n == "y") {
                    position.y = f;
                } else if (n == "z") {
                    position.z = f;
                } else if (n == "nx") {
                    normal.x = f, hasNormal = true;
                } else if (n == "ny") {
                    normal.y = f, hasNormal = true;
                } else if (n == "nz") {
                    normal.z = f, hasNormal = true;
                } else if (n == "red" || n == "r" || n == "diffuse_red") {
                    colour.r = c, hasColour = true;
                } else if (n == "green" || n == "g" || n == "diffuse_green") {
                    colour.g = c, hasColour = true;
                } else if (n == "blue" || n == "b" || n == "diffuse_blue") {
                    colour.b = c, hasColour = true;
                } else if (n == "alpha" || n == "a" || n == "diffuse_alpha") {
                    colour.a = c, hasColour = true;
                } else if (n == "u" || n == "s" || n == "texture_u" || n == "texture_s") {
                    tex.x = f, hasTex = true;
                } else if (n == "v" || n == "t" || n == "texture_v" || n == "texture_t") {
                    tex.y = f, hasTex = true;
                }
            }
            // Every item of one element has the same properties, so within a vertex element each
            // vertex pushes a normal, colour or texture coordinate alike: those arrays stay empty
            // or match the vertex count, which draw needs to use them.
            if (isVertex) {
                vertices_.push_back(position);
                if (hasNormal) {
                    normals_.push_back(normal);
                }
                if (hasColour) {
                    colors_.push_back(colour);
                }
                if (hasTex) {
                    texCoords_.push_back(tex);
                }
            }
        }
    }
    // Indices are checked only once everything is read, so a face element may come before the
    // vertex element in the header.
    for (ofIndexType i : indices_) {
        if (i >= vertices_.size()) {
            return fail("a face names vertex " + std::to_string(i) + " of " +
                        std::to_string(vertices_.size()));
        }
    }
    // Faces were turned into triangle lists, so the mode must be triangles whatever it was before.
    mode_ = OF_PRIMITIVE_TRIANGLES;
    return true;
}
