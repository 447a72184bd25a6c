/*
 * Builds the Turtle text of the manifest and of the plug-in's data file as strings. pluginTtl
 * lists the ports in index order: audio inputs, audio outputs, then control parameters. One
 * counter gives each port its lv2:index, so the order must match the order connect_port uses. Each
 * control port takes its range from portRange, so a curve parameter becomes an integer enumeration
 * with one labelled scale point per curve.
 */
#include "ttl_writer.h"

#include <cstdio>

#include "lv2_ports.h"

namespace fx_lv2 {

namespace {

// The prefix block that opens both files.
const char* const kPrefixes =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix rdf:  <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n";

// A Turtle string literal.
std::string quoted(const std::string& text) {
  // Only double quotes and backslashes are escaped; other characters, newlines included, pass
  // through unchanged. For example, a"b becomes "a\"b".
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A decimal literal that reads back as the same float.
std::string decimal(float value) {
  // Nine significant digits are enough for any float to read back exactly, and 32 bytes hold the
  // longest such text.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  std::string text = buffer;
  // A whole number such as 1 prints as "1", which Turtle would read as an integer, so ".0" is
  // appended to give "1.0"; text with an exponent is left as is.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// The last triple ends without ';' because pluginTtl closes the port's brackets.
std::string audioPort(int index, const ChannelDescription& c, const char* direction) {
  return std::string("        a lv2:") + direction + " , lv2:AudioPort ;\n" +
         "        lv2:index " + std::to_string(index) + " ;\n" +
         "        lv2:symbol " + quoted(c.symbol) + " ;\n" +
         "        lv2:name " + quoted(c.name) + "\n";
}

std::string controlPort(int index, const PluginDescription& d, const ParameterDescription& p) {
  const PortRange range = portRange(p);
  std::string port = "        a lv2:InputPort , lv2:ControlPort ;\n"
                     "        lv2:index " + std::to_string(index) + " ;\n" +
                     "        lv2:symbol " + quoted(p.symbol) + " ;\n" +
                     "        lv2:name " + quoted(portName(p.name)) + " ;\n";
  if (range.curve) {
    port += "        lv2:portProperty lv2:integer , lv2:enumeration ;\n";
    // portRange already gives a whole number for a curve default, so the cast loses nothing.
    port += "        lv2:default " + std::to_string(static_cast<int>(range.defaultValue)) + " ;\n";
    port += "        lv2:minimum 0 ;\n";
    port += "        lv2:maximum " + std::to_string(kCurveCount - 1) + " ;\n";
    port += "        lv2:scalePoint ";
    // Scale points run from 0 to kCurveCount - 1, each labelled with that curve's name, trimmed by
    // portName.
    for (int k = 0; k < kCurveCount; ++k) {
      if (k > 0) port += " , ";
      port += "[\n            rdfs:label " + quoted(portName(d.curveNames[k])) +
              " ;\n            rdf:value " + std::to_string(k) + "\n        ]";
    }
    port += "\n";
  } else {
    // Non-curve ports use the parameter's own host range and default; the maximum line ends the
    // port without ';'.
    port += "        lv2:default " + decimal(range.defaultValue) + " ;\n";
    port += "        lv2:minimum " + decimal(range.minimum) + " ;\n";
    port += "        lv2:maximum " + decimal(range.maximum) + "\n";
  }
  return port;
}

}  // namespace

std::string portName(const char* vstName) {
  std::string name = vstName;
  const auto end = name.find_last_not_of(" \t");
  // "Depth \t" becomes "Depth"; a name that is empty or all blanks gives npos here, and erasing
  // from 0 leaves an empty string.
  name.erase(end == std::string::npos ? 0 : end + 1);
  return name;
}

// manifestTtl's rdfs:seeAlso and the tool's output path both use this name, so the two always
// agree.
std::string dataFileName(const PluginDescription& d) { return std::string(d.name) + ".ttl"; }

std::string manifestTtl(const PluginDescription& d, const std::string& binaryName) {
  return std::string(kPrefixes) + "<" + d.uri + ">\n" +
         "    a lv2:Plugin ;\n"
         "    lv2:binary <" + binaryName + "> ;\n" +
         "    rdfs:seeAlso <" + dataFileName(d) + "> .\n";
}

std::string pluginTtl(const PluginDescription& d) {
  std::string ttl = std::string(kPrefixes) + "<" + d.uri + ">\n" +
                    "    a lv2:Plugin , lv2:DistortionPlugin ;\n"
                    "    doap:name " + quoted(d.name) + " ;\n" +
                    "    lv2:optionalFeature lv2:hardRTCapable ;\n"
                    "    lv2:port [\n";
  int index = 0;
  // A separator goes before every port except the first. Each call's `index` argument is evaluated
  // before `add` increments it, so ports are numbered 0, 1, 2 in order.
  const auto add = [&](const std::string& port) {
    if (index > 0) ttl += "    ] , [\n";
    ttl += port;
    ++index;
  };
  for (int k = 0; k < d.inputCount; ++k) add(audioPort(index, d.inputs[k], "InputPort"));
  for (int k = 0; k < d.outputCount; ++k) add(audioPort(index, d.outputs[k], "OutputPort"));
  for (int k = 0; k < d.parameterCount; ++k) add(controlPort(index, d, d.parameters[k]));
  // Closes the last port's brackets; with no ports at all, the list is a single empty bracket
  // pair.
  ttl += "    ] .\n";
  return ttl;
}

}  // namespace fx_lv2
