// The audio file formats fxhost writes: every major format the installed libsndfile
// offers, asked from libsndfile itself, each with the names --format takes and the
// extensions that choose it.
#pragma once

#include <string>
#include <vector>

struct AudioFormat {
  std::vector<std::string> names;       // for --format; the first is the one shown
  std::vector<std::string> extensions;  // lower case, without the dot
  int major = 0;                        // libsndfile's major format
  int subtype = 0;                      // a subtype the name implies (mp3, opus), else 0
};

// Every format, in libsndfile's order, then the ones named after a codec (mp3, opus).
// Built once; called on the main thread.
const std::vector<AudioFormat>& audioFormats();

// The format --format NAME or an extension names (case ignored), or null.
const AudioFormat* formatNamed(const std::string& name);
const AudioFormat* formatForExtension(const std::string& extension);

// `major` with the subtype it is usually written in: 24-bit for FLAC, else the first that
// libsndfile accepts of 16-bit, 24-bit, float, Vorbis, MPEG layer III and the rest.
int usualFormat(int major);

// The names of the formats libsndfile can write to a pipe, tried on one: "au, flac, ...".
std::string streamableFormatList();

// "aiff, au, ..." and ".aif .aiff .au ...", for messages.
std::string formatNameList();
std::string extensionList();
