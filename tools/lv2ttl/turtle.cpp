/*
 * Builds the Turtle text of an LV2 bundle from the plug-in and parameter tables: a manifest that
 * points to each plug-in's binary and data file, and the data file itself. Everything is plain
 * string concatenation, so the helpers return fragments whose brackets and separators are
 * completed by their caller, pluginTurtle above all. Text that comes from the tables is turned
 * into literals, symbols, units and decimals on the way. A unit, title, version or number that
 * cannot be expressed throws std::runtime_error, so no partial text is returned.
 */
#include "tools/lv2ttl/turtle.h"

#include <charconv>
#include <cstring>
#include <stdexcept>

#include "lv2/plugin_data.h"
#include "metadata/identity.h"
#include "metadata/parameters.h"

namespace lv2ttl {

namespace {

// The last string ends in two newlines, the second making the blank line after the block;
// pluginTurtle cuts exactly that one character off to append another prefix.
const char* const prefixes = "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                             "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n\n";
// Only where a plug-in has port groups.
const char* const groupPrefix = "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n";

// A Turtle string literal; the texts are ASCII, so only '"' and '\' need escapes.
std::string quoted(const char* text)
{
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\')
            out += '\\';
        out += *c;
    }
    return out + "\"";
}

// The LV2 units ontology's term for a parameter's units text.
std::string unitTerm(const char* units)
{
    struct Unit {
        const char* text;
        const char* term;
    };
    static const Unit known[] = {{"Hz", "units:hz"},
                                 {"dB", "units:db"},
                                 {"s", "units:s"},
                                 {"ms", "units:ms"},
                                 {"%", "units:pc"}};
    // The match is exact, case included. A parameter with a new units text needs a row in the
    // table above, or no data file can be generated for a plug-in.
    for (const Unit& unit : known)
        if (std::strcmp(unit.text, units) == 0)
            return unit.term;
    throw std::runtime_error(std::string("no LV2 unit for \"") + units + "\"");
}

// Major, minor and micro of a dotted version text ("1.3.0.1" gives 1, 3, 0).
void versionParts(const char* text, unsigned parts[3])
{
    const char* p = text;
    for (int i = 0; i < 3; ++i) {
        const auto [end, error] = std::from_chars(p, p + std::strlen(p), parts[i]);
        if (error != std::errc())
            throw std::runtime_error(std::string("version \"") + text + "\" is not dotted numbers");
        // Steps over one dot. Any other character stays in place, so the next round fails on it:
        // "1.3" throws at the third part, where nothing is left to read, while text after the
        // third number is ignored.
        p = *end == '.' ? end + 1 : end;
    }
}

// The properties of one audio port, without the brackets around them. The text ends in " ;" so
// that the caller can add group and designation lines before closing the node.
std::string audioPort(uint32_t index, const char* direction, const char* symbol, const char* name)
{
    return std::string("\t\ta lv2:") + direction + "Port , lv2:AudioPort ;\n" + "\t\tlv2:index " +
           std::to_string(index) + " ;\n" + "\t\tlv2:symbol " + quoted(symbol) + " ;\n" + "\t\tlv2:name " +
           quoted(name) + " ;\n";
}

// The audio ports of a plug-in: one input and one output for mono; for
// stereo an input and an output group, left then right.
std::string audioPorts(const Lv2Plugin& plugin)
{
    // The first port's "[" and the last port's "]" are written by pluginTurtle; only the
    // separators between ports belong here.
    if (plugin.channels == 1)
        return "\n" + audioPort(lv2AudioInputPort(plugin, 0), "Input", "in", dataLv2AudioInputName) + "\t] , [\n" +
               audioPort(lv2AudioOutputPort(plugin, 0), "Output", "out", dataLv2AudioOutputName);
    const std::string uri = plugin.uri;
    // Turtle designation, symbol suffix and name suffix of each channel. There are two rows, so a
    // plug-in that gets this far may have at most two channels.
    const char* const sides[2][3] = {{"left", "l", " L"}, {"right", "r", " R"}};
    std::string ports;
    for (int output = 0; output < 2; ++output)
        for (uint32_t c = 0; c < plugin.channels; ++c) {
            const uint32_t index = output ? lv2AudioOutputPort(plugin, c) : lv2AudioInputPort(plugin, c);
            const std::string symbol = std::string(output ? "out_" : "in_") + sides[c][1];
            const std::string name = std::string(output ? dataLv2AudioOutputName : dataLv2AudioInputName) + sides[c][2];
            ports += (ports.empty() ? "\n" : "\t] , [\n") +
                     audioPort(index, output ? "Output" : "Input", symbol.c_str(), name.c_str());
            // The "#input" and "#output" endings must stay the same as in portGroups and in the
            // main group lines of pluginTurtle, or the ports name groups that are not described.
            ports += "\t\tpg:group <" + uri + (output ? "#output" : "#input") + "> ;\n";
            ports += std::string("\t\tlv2:designation pg:") + sides[c][0] + " ;\n";
        }
    return ports;
}

// The groups that a stereo plug-in's ports name.
std::string portGroups(const Lv2Plugin& plugin)
{
    const std::string uri = plugin.uri;
    return "\n<" + uri + "#input>\n\ta pg:StereoGroup , pg:InputGroup ;\n\tlv2:symbol \"input\" ;\n" + "\trdfs:label " +
           quoted(dataLv2AudioInputName) + " .\n\n<" + uri +
           "#output>\n\ta pg:StereoGroup , pg:OutputGroup ;\n\tlv2:symbol \"output\" ;\n" + "\trdfs:label " +
           quoted(dataLv2AudioOutputName) + " ;\n\tpg:source <" + uri + "#input> .\n";
}

std::string controlPort(uint32_t index, const ParameterRow& row)
{
    std::string port = "\t\ta lv2:InputPort , lv2:ControlPort ;\n";
    port += "\t\tlv2:index " + std::to_string(index) + " ;\n";
    port += "\t\tlv2:symbol " + quoted(portSymbol(row.title).c_str()) + " ;\n";
    port += "\t\tlv2:name " + quoted(row.title) + " ;\n";
    port += "\t\tlv2:shortName " + quoted(row.shortTitle) + " ;\n";
    port += "\t\tlv2:default " + turtleDecimal(row.def) + " ;\n";
    port += "\t\tlv2:minimum " + turtleDecimal(row.min) + " ;\n";
    port += "\t\tlv2:maximum " + turtleDecimal(row.max) + " ;\n";
    port += "\t\tunits:unit " + unitTerm(row.units) + " ;\n";
    if (row.scale == ParameterScale::logarithmic)
        port += "\t\tlv2:portProperty pprops:logarithmic ;\n";
    // An on/off parameter is marked as toggled only, even if its integer flag is set as well.
    if (row.flags & (paramFlagOnOff | paramFlagOnOffAlt))
        port += "\t\tlv2:portProperty lv2:toggled ;\n";
    else if (row.flags & paramFlagInteger)
        port += "\t\tlv2:portProperty lv2:integer ;\n";
    return port;
}

}  // namespace

std::string turtleDecimal(double value)
{
    char text[64];
    // Fixed notation without a precision gives the shortest digits that read back as the same
    // double, and no exponent, which Turtle would take for a double instead of a decimal. A value
    // such as 1e100 needs 101 digits, overflows the buffer and throws.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (error != std::errc())
        throw std::runtime_error("number too long for a Turtle decimal");
    std::string out(text, end);
    // Without a point Turtle reads an integer, so 20000 becomes "20000.0" while 0.5 stays as it
    // is.
    if (out.find('.') == std::string::npos)
        out += ".0";
    return out;
}

std::string portSymbol(const char* title)
{
    std::string symbol;
    for (const char* c = title; *c; ++c) {
        const char lower = *c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c;
        // An LV2 symbol may not start with a digit, hence the test for an empty symbol: "Band 2"
        // gives "band_2", but "2 Band" throws, as does a leading space or any punctuation except
        // the underscore.
        if ((lower >= 'a' && lower <= 'z') || lower == '_' || (lower >= '0' && lower <= '9' && !symbol.empty()))
            symbol += lower;
        else if (lower == ' ' && !symbol.empty())
            symbol += '_';
        else
            throw std::runtime_error(std::string("no port symbol for the title \"") + title + "\"");
    }
    if (symbol.empty())
        throw std::runtime_error("an empty title gives no port symbol");
    return symbol;
}

std::string manifestTurtle(const std::string& binaryFileName)
{
    std::string ttl = prefixes;
    // The loop variable is a reference into the array, so comparing its address with the array's
    // start finds the first entry, which gets no blank line before it.
    for (const Lv2Plugin& plugin : lv2Plugins)
        ttl += std::string(&plugin == lv2Plugins ? "" : "\n") + "<" + plugin.uri + ">\n" + "\ta lv2:Plugin ;\n" +
               "\tlv2:binary <" + binaryFileName + "> ;\n" + "\trdfs:seeAlso <" + plugin.dataFile + "> .\n";
    return ttl;
}

std::string pluginTurtle(const Lv2Plugin& plugin)
{
    unsigned version[3];
    versionParts(dataProductVersion, version);
    const bool grouped = plugin.channels > 1;
    // Drops the final newline of the prefixes so that the group prefix joins their block, then
    // puts the blank line back.
    std::string ttl = std::string(prefixes, std::strlen(prefixes) - 1) + (grouped ? groupPrefix : "") + "\n";
    ttl += std::string("<") + plugin.uri + ">\n";
    ttl += std::string("\ta lv2:Plugin , lv2:") + dataLv2PluginClass + " , doap:Project ;\n";
    ttl += "\tdoap:name " + quoted(plugin.name) + " ;\n";
    ttl += "\tdoap:maintainer [\n";
    ttl += "\t\tfoaf:name " + quoted(dataVendor) + " ;\n";
    ttl += std::string("\t\tfoaf:homepage <") + dataVendorUrl + "> ;\n";
    ttl += std::string("\t\tfoaf:mbox <") + dataVendorEmail + ">\n";
    ttl += "\t] ;\n";
    ttl += "\tdoap:release [\n\t\tdoap:revision " + quoted(dataProductVersion) + "\n\t] ;\n";
    ttl += "\tlv2:minorVersion " + std::to_string(version[1]) + " ;\n";
    ttl += "\tlv2:microVersion " + std::to_string(version[2]) + " ;\n";
    ttl += "\tlv2:optionalFeature lv2:hardRTCapable ;\n";
    if (grouped)
        ttl +=
            std::string("\tpg:mainInput <") + plugin.uri + "#input> ;\n\tpg:mainOutput <" + plugin.uri + "#output> ;\n";
    ttl += "\tlv2:port [" + audioPorts(plugin);
    // Control ports are numbered without gaps from the plug-in's first control port, in table
    // order, so reordering parameterRows changes the port indices.
    for (uint64_t k = 0; k < parameterCount; ++k)
        ttl += "\t] , [\n" + controlPort(static_cast<uint32_t>(lv2FirstControlPort(plugin) + k), parameterRows[k]);
    ttl += "\t] .\n";
    if (grouped)
        ttl += portGroups(plugin);
    return ttl;
}

}  // namespace lv2ttl
