/*
 * Builds, once, a table of writable audio formats by asking libsndfile for its major formats,
 * giving each the names and extensions no earlier entry has claimed, then adding codec-named
 * entries such as mp3 and opus. Lookups lower-case the key and return the first entry whose list
 * holds it, so clashes are settled by whichever entry claimed the name first. usualFormat picks a
 * subtype by probing with sf_format_check. The list functions turn the table into sorted text for
 * messages; streamableFormatList opens each format on a pipe to learn which can be written there.
 */
#include "audio_formats.h"

#include <algorithm>
#include <cctype>

#include <unistd.h>

#include <sndfile.h>

namespace {

// Goes through unsigned char because std::tolower on a negative char value is undefined.
std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The first word from `from` of a name such as "WAV (NIST Sphere)", lower case: "wav", "nist".
std::string firstWord(const std::string& text, std::size_t from) {
  std::string word;
  // Stops at the first character that is not a letter or digit; a `from` at or past the end gives
  // an empty word.
  for (std::size_t i = from; i < text.size() && std::isalnum(static_cast<unsigned char>(text[i])); ++i) word += text[i];
  return lowered(word);
}

// Asks whether libsndfile accepts this format word; the mono 48000 Hz settings are there only
// because sf_format_check checks channels and rate as well.
bool offered(int format) {
  SF_INFO probe{};
  probe.format = format;
  probe.channels = 1;
  probe.samplerate = 48000;
  return sf_format_check(&probe) != 0;
}

// A linear search over the entries built so far; `extension` chooses which list is searched, so
// names and extensions are claimed separately.
bool taken(const std::vector<AudioFormat>& formats, const std::string& name, bool extension) {
  for (const AudioFormat& f : formats) {
    const auto& list = extension ? f.extensions : f.names;
    if (std::find(list.begin(), list.end(), name) != list.end()) return true;
  }
  return false;
}

std::vector<AudioFormat> askLibsndfile() {
  std::vector<AudioFormat> formats;
  int count = 0;
  // If the query fails, count stays 0 and the table comes out empty.
  sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO info{};
    info.format = i;
    // Skips indexes libsndfile cannot describe or that carry no name.
    if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0 || !info.name) continue;
    AudioFormat format;
    format.major = info.format;
    const std::string name = info.name, extension = info.extension ? lowered(info.extension) : "";
    // Where two formats share an extension (three kinds of .wav, two of .mat), the first
    // keeps it and the others are named by their own words.
    if (!extension.empty() && !taken(formats, extension, true)) format.extensions.push_back(extension);
    // Tries the name's first word, then the extension, as names, skipping empty ones, ones an
    // earlier entry holds, and one already added here (a word equal to the extension is added
    // once).
    for (const std::string& candidate : {firstWord(name, 0), extension})
      if (!candidate.empty() && !taken(formats, candidate, false) &&
          std::find(format.names.begin(), format.names.end(), candidate) == format.names.end())
        format.names.push_back(candidate);
    const std::size_t bracket = name.find('(');
    // Only when neither candidate was free does the first word inside the brackets become the
    // name, which is how a later kind of .wav still gets one.
    if (format.names.empty() && bracket != std::string::npos) {
      const std::string word = firstWord(name, bracket + 1);
      if (!word.empty() && !taken(formats, word, false)) format.names.push_back(word);
    }
    // An entry with no free name is dropped, since --format could not choose it and the lists show
    // names.front().
    if (format.names.empty()) continue;
    formats.push_back(format);
  }
  // The extensions people use for formats libsndfile knows by another: .aif, .ogg, and the
  // codecs that have a container of their own name.
  auto add = [&formats](const char* extension, int major, int subtype, const char* name) {
    // With a subtype, a separate entry is appended only when libsndfile offers that pair and
    // neither the extension nor the name is already claimed.
    if (subtype != 0) {
      if (offered(major | subtype) && !taken(formats, extension, true) && !taken(formats, name, false))
        formats.push_back({{name}, {extension}, major, subtype});
      return;
    }
    // With subtype 0 the extension and name join the existing entry of that major format; if
    // libsndfile lacks the major format, nothing is added.
    for (AudioFormat& f : formats)
      if (f.major == major) {
        if (!taken(formats, extension, true)) f.extensions.push_back(extension);
        if (!taken(formats, name, false)) f.names.push_back(name);
      }
  };
  add("aif", SF_FORMAT_AIFF, 0, "aif");
  add("ogg", SF_FORMAT_OGG, 0, "ogg");
  add("mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, "mp3");
  add("opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, "opus");
  return formats;
}

}  // namespace

const std::vector<AudioFormat>& audioFormats() {
  // A function-local static: built on the first call and kept for the rest of the program.
  static const std::vector<AudioFormat> formats = askLibsndfile();
  return formats;
}

const AudioFormat* formatNamed(const std::string& name) {
  const std::string key = lowered(name);
  for (const AudioFormat& f : audioFormats())
    if (std::find(f.names.begin(), f.names.end(), key) != f.names.end()) return &f;
  return nullptr;
}

const AudioFormat* formatForExtension(const std::string& extension) {
  const std::string key = lowered(extension);
  for (const AudioFormat& f : audioFormats())
    if (std::find(f.extensions.begin(), f.extensions.end(), key) != f.extensions.end()) return &f;
  return nullptr;
}

int usualFormat(int major) {
  std::vector<int> preferred = {SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_FLOAT, SF_FORMAT_VORBIS,
                                SF_FORMAT_MPEG_LAYER_III};
  // FLAC tries 24-bit first; 24-bit then appears twice in the list, which costs only a repeated
  // check.
  if (major == SF_FORMAT_FLAC) preferred.insert(preferred.begin(), SF_FORMAT_PCM_24);
  int count = 0;
  sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE_COUNT, &count, sizeof count);
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO info{};
    info.format = i;
    // Every subtype libsndfile lists follows the preferred ones, so any major format it accepts
    // with some subtype gets one.
    if (sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE, &info, sizeof info) == 0) preferred.push_back(info.format);
  }
  for (int subtype : preferred)
    if (offered(major | subtype)) return major | subtype;
  // Falls back to 16-bit PCM when no subtype was accepted.
  return major | SF_FORMAT_PCM_16;
}

std::string streamableFormatList() {
  std::vector<std::string> names;
  for (const AudioFormat& f : audioFormats()) {
    int ends[2];
    // A failed pipe ends the probing, so the list holds only the formats tried so far.
    if (pipe(ends) != 0) break;
    SF_INFO info{};
    // The entry's own subtype where it has one, so mp3 and opus are probed as themselves.
    info.format = f.subtype ? f.major | f.subtype : usualFormat(f.major);
    info.channels = 2;
    info.samplerate = 48000;
    // The header goes into the pipe's buffer; nobody reads it.
    if (SNDFILE* probe = sf_open_fd(ends[1], SFM_WRITE, &info, SF_FALSE)) {
      names.push_back(f.names.front());
      sf_close(probe);
    }
    // SF_FALSE told libsndfile not to close the descriptor, so both ends are closed here, also
    // when the open failed.
    close(ends[0]);
    close(ends[1]);
  }
  // Sorted by shown name, not in libsndfile's order.
  std::sort(names.begin(), names.end());
  std::string text;
  // Joined with ", "; an empty table gives an empty string.
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

std::string formatNameList() {
  std::vector<std::string> names;
  for (const AudioFormat& f : audioFormats()) names.push_back(f.names.front());
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

std::string extensionList() {
  std::vector<std::string> extensions;
  for (const AudioFormat& f : audioFormats())
    for (const std::string& e : f.extensions) extensions.push_back("." + e);
  std::sort(extensions.begin(), extensions.end());
  std::string text;
  // Each extension carries its dot and they are joined with single spaces.
  for (const std::string& e : extensions) text += (text.empty() ? "" : " ") + e;
  return text;
}
