// Writes an LV2 bundle's data files from the plug-in's description; run at build time.
// Usage: TOOL BUNDLE_DIR BINARY_NAME
// Writes BUNDLE_DIR/manifest.ttl and BUNDLE_DIR/NAME.ttl, each through a temporary file
// that replaces the old one only when complete.
#include <cstdio>
#include <fstream>
#include <string>

#include "lv2_plugin.h"
#include "ttl_writer.h"

namespace {

bool writeFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.good()) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "error: usage: %s BUNDLE_DIR BINARY_NAME\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const PluginDescription& d = lv2PluginDescription();
  if (!writeFile(dir + "/manifest.ttl", fx_lv2::manifestTtl(d, argv[2])) ||
      !writeFile(dir + "/" + fx_lv2::dataFileName(d), fx_lv2::pluginTtl(d))) {
    std::fprintf(stderr, "error: cannot write the data files into %s\n", dir.c_str());
    return 10;
  }
  return 0;
}
