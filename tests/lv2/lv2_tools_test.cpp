// Both bundles through Debian's LV2 tools: sord_validate over every installed LV2 schema
// (lv2_validate), lilv's discovery (lv2ls, lv2info), and lv2apply's renders against the
// VST libraries' renders through fxhost, sample for sample and bit for bit.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/wait.h>

#include <climits>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lv2_effects.h"
#include "lv2_options.h"
#include "oracle_input.h"

namespace {

std::string dirName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The folder the bundles are in: what LV2_PATH names for a user, as an absolute path
// (lilv takes relative ones for URIs).
std::string bundlesFolder() {
  const std::string folder = dirName(dirName(lv2_options::bundleLibrary(0)));
  char absolute[PATH_MAX];
  return realpath(folder.c_str(), absolute) ? absolute : folder;
}

std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct ToolRun {
  int status;
  std::string out, err;
};

// Runs a shell command line with its own output files in the test's scratch folder.
class Lv2Tools : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lv2-tools-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + shellQuoted(dir)).c_str()); }

  ToolRun run(const std::string& command) {
    const std::string out = dir + "/stdout", err = dir + "/stderr";
    const int raw = std::system((command + " >" + shellQuoted(out) + " 2>" + shellQuoted(err)).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::string dir;
};

// The data files of a bundle.
std::vector<std::string> dataFiles(const Lv2Effect& e) {
  const std::string bundle = dirName(lv2_options::bundleLibrary(e.index));
  return {bundle + "/manifest.ttl", bundle + "/" + e.vstName + ".ttl"};
}

TEST_F(Lv2Tools, BothBundlesValidateWithoutErrors) {
  std::string files;
  for (const Lv2Effect& e : lv2Effects())
    for (const std::string& f : dataFiles(e)) files += " " + shellQuoted(f);
  const ToolRun r = run("lv2_validate" + files);
  const std::string said = r.out + r.err;
  EXPECT_EQ(r.status, 0) << said;
  EXPECT_NE(said.find("Found 0 errors"), std::string::npos) << said;
}

TEST_F(Lv2Tools, LilvFindsBothPluginsWithTheirPorts) {
  const ToolRun list = run("LV2_PATH=" + shellQuoted(bundlesFolder()) + " lv2ls");
  EXPECT_EQ(list.status, 0) << list.err;
  for (const Lv2Effect& e : lv2Effects()) {
    EXPECT_NE(list.out.find(std::string(e.uri) + "\n"), std::string::npos) << list.out;
    // With the installed schemas beside, so that lilv knows the plug-in classes.
    const ToolRun info = run("LV2_PATH=" + shellQuoted(bundlesFolder()) + ":/usr/lib/lv2 lv2info " + e.uri);
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Class:             Distortion"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("hardRTCapable"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("Required Features"), std::string::npos) << info.out;
    // Each port's symbol and name, in order.
    std::size_t at = 0;
    for (std::size_t k = 0; k < e.symbols.size(); ++k) {
      const std::string port = "Port " + std::to_string(k) + ":";
      at = info.out.find(port, at);
      ASSERT_NE(at, std::string::npos) << port << " in\n" << info.out;
      const std::size_t next = info.out.find("Port ", at + port.size());
      const std::string block = info.out.substr(at, next - at);
      EXPECT_NE(block.find("Symbol:      " + e.symbols[k] + "\n"), std::string::npos) << block;
      EXPECT_NE(block.find("Name:        " + e.names[k] + "\n"), std::string::npos) << block;
    }
  }
}

void writeFloatWav(const std::string& path, int channels, const std::vector<float>& interleaved) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
  EXPECT_EQ(sf_writef_float(f, interleaved.data(), static_cast<sf_count_t>(interleaved.size()) / channels),
            static_cast<sf_count_t>(interleaved.size()) / channels);
  sf_close(f);
}

// The samples of a float file as stored, and its channel count.
std::vector<float> readFloatWav(const std::string& path, int& channels) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT) << path;
  sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
  std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, samples.data(), info.frames);
  sf_close(f);
  channels = info.channels;
  return samples;
}

std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

// lv2apply through each bundle for every curve and a few DEPTH, MIX and PreAmp settings,
// against fxhost render through the VST library with the matching settings.
TEST_F(Lv2Tools, Lv2applyRendersEqualTheVstRendersBitForBit) {
  const std::size_t frames = 20000;
  for (const Lv2Effect& e : lv2Effects()) {
    // A level rising past full scale, with the awkward values of the oracle signal.
    std::vector<float> input;
    const std::vector<float> a = oracle_input::signal(frames, 41), b = oracle_input::signal(frames, 42);
    for (std::size_t k = 0; k < frames; ++k) {
      input.push_back(std::isfinite(a[k]) ? a[k] : 0.5f);
      if (e.inputs == 2) input.push_back(std::isfinite(b[k]) ? b[k] : -0.5f);
    }
    const std::string in = path(std::string(e.vstName) + "-in.wav");
    writeFloatWav(in, e.inputs, input);
    const Lv2Settings settings[] = {{0.25f, 0.0f, 1.0f, 0}, {1.0f, 0.0f, 0.0f, 0},
                                    {0.6f, 0.3f, 0.5f, 0}, {0.25f, 0.0f, 1.0f, 1},
                                    {1.0f, 0.5f, 0.0f, 1}, {0.1f, 0.9f, 0.7f, 1},
                                    {0.25f, 0.0f, 1.0f, 2}, {1.0f, 0.0f, 0.2f, 2},
                                    {0.8f, 0.7f, 0.9f, 2}};
    for (const Lv2Settings& s : settings) {
      SCOPED_TRACE(testing::Message() << e.vstName << " curve " << s.type << " depth " << s.depth
                                      << " mix " << s.mix << " preamp " << s.preAmp);
      const std::string lv2Out = path("lv2.wav"), vstOut = path("vst.wav");
      std::remove(lv2Out.c_str());
      std::string apply = "LV2_PATH=" + shellQuoted(bundlesFolder()) + " lv2apply -i " + shellQuoted(in) +
                          " -o " + shellQuoted(lv2Out);
      for (const std::string& symbol : e.controls) apply += " -c " + symbol + " " + number(e.value(symbol, s));
      const ToolRun lv2 = run(apply + " " + e.uri);
      ASSERT_EQ(lv2.status, 0) << lv2.err;

      std::string render = shellQuoted(lv2_options::fxhost()) + " render " +
                           shellQuoted(lv2_options::vstLibrary(e.index)) + " " + shellQuoted(in) + " " +
                           shellQuoted(vstOut) + " --float --quiet --overwrite --set DEPTH=" +
                           number(s.depth) + " --set MIX=" + number(s.mix) + " --set Type=" +
                           number(kVstTypeOfCurve[static_cast<int>(s.type)]);
      if (e.inputs == 2) render += " --set PreAmp=" + number(s.preAmp);
      const ToolRun vst = run(render);
      ASSERT_EQ(vst.status, 0) << vst.err;

      int lv2Channels = 0, vstChannels = 0;
      const std::vector<float> fromLv2 = readFloatWav(lv2Out, lv2Channels);
      const std::vector<float> fromVst = readFloatWav(vstOut, vstChannels);
      EXPECT_EQ(lv2Channels, 2);
      EXPECT_EQ(vstChannels, 2);
      ASSERT_EQ(fromLv2.size(), frames * 2);
      ASSERT_EQ(fromVst.size(), fromLv2.size());
      EXPECT_EQ(std::memcmp(fromLv2.data(), fromVst.data(), fromLv2.size() * sizeof(float)), 0);
      // The shaper did something: the render is not the input passed through.
      if (s.mix < 1.0f) {
        EXPECT_NE(std::memcmp(fromLv2.data(), input.data(), std::min(input.size(), fromLv2.size()) * sizeof(float)), 0);
      }
    }
  }
}

}  // namespace
