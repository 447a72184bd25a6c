/*
 * Opens audio for reading and writing through libsndfile, with checks at both ends. AudioReader
 * opens a file or standard input and rejects a file whose header announces more audio than it
 * holds. While reading, it reports a stream that ends before its announced frame count.
 * AudioWriter writes standard output directly, or else a hidden temporary file beside the target,
 * registered with crash_guard so an interrupted run removes it. commit closes that file and
 * renames it over the target; destroying the writer without commit unlinks it. chooseOutputFormat
 * picks container and encoding from a format name, the extension or the input.
 */
#include "audio_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio_formats.h"
#include "crash_guard.h"
#include "exit_status.h"

namespace {

std::string lowerExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder, so "dir.v2/file" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

bool isStandardStream(const std::string& path) { return path == "-"; }

bool valid(int format) {
  // sf_format_check judges a complete SF_INFO, so one channel at 44100 Hz stands in for the real
  // layout.
  SF_INFO probe{};
  probe.format = format;
  probe.channels = 1;
  probe.samplerate = 44100;
  return sf_format_check(&probe) != 0;
}

std::string libsndfileName(int format, int command) {
  SF_FORMAT_INFO info{};
  info.format = format;
  // Asks libsndfile for the name of one format code, major or subtype; any failure gives
  // "unknown".
  if (sf_command(nullptr, command, &info, sizeof info) != 0 || !info.name) return "unknown";
  return info.name;
}

// What stands at a path that is not a regular file, for messages.
std::string kindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

void refuseUnlessRegular(const std::string& path) {
  // lstat reports a symbolic link itself rather than its target; a path that does not exist
  // passes.
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw CommandError(ExitStatus::OutputNotRegular, path + " is " + kindOf(st.st_mode) +
                                                         "; fxhost replaces only regular files (- writes to standard output)");
}

// lseek fails on pipes and terminals, which is how a stream that cannot go back is told apart.
bool seekable(int fd) { return lseek(fd, 0, SEEK_CUR) != static_cast<off_t>(-1); }

// Where libsndfile's log says a header announces more audio than the file holds, as in
// "data : 44100 (should be 956)": the announced and the present byte counts. The sizes
// streaming writers put in place of the real one (all ones) announce nothing.
struct SizeClaim {
  unsigned long long announced = 0, present = 0;
  bool placeholder = false;
};

SizeClaim audioSizeClaim(SNDFILE* file) {
  char log[8192] = {};
  sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
  SizeClaim claim;
  const char* line = log;
  while (*line) {
    const char* end = std::strchr(line, '\n');
    const std::string text(line, end ? static_cast<std::size_t>(end - line) : std::strlen(line));
    // Moves past the newline, or onto the terminator for the last line.
    line = end ? end + 1 : line + text.size();
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    // The chunks that hold the samples in WAV, AIFF and AU.
    bool audioChunk = false;
    for (const std::string label : {"data", "SSND", "Data Size"}) {
      // A label counts only when optional spaces and then a colon follow it, so a word that merely
      // starts with "data" is not taken.
      const std::size_t after = text.find_first_not_of(' ', start + label.size());
      if (text.compare(start, label.size(), label) == 0 && after != std::string::npos && text[after] == ':')
        audioChunk = true;
    }
    if (!audioChunk) continue;
    unsigned long long announced = 0, present = 0;
    const std::size_t colon = text.find(':', start);
    // From "44100 (should be 956)" got is 2, announced 44100 and present 956, which sets a claim.
    // A line with only the first number gives got 1.
    const int got = std::sscanf(text.c_str() + colon + 1, " %llu (should be %llu)", &announced, &present);
    // The two all-ones sizes mark a streamed header. After one is seen, no later line sets a
    // claim.
    if (got >= 1 && (announced == 0xFFFFFFFFull || announced == 0x7FFFFFFFull)) claim.placeholder = true;
    if (got == 2 && announced > present && !claim.placeholder) {
      claim.announced = announced;
      claim.present = present;
    }
  }
  return claim;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // "/a" gives "/", "a/b" gives "a", and "b" gives ".".
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary file being written is remembered from the moment it exists: a render
// interrupted or ended by a crash in the plug-in must not leave it behind either. One
// render at a time per process.
void forgetTemporary() { crash_guard::forgetFile(); }

}  // namespace

void checkOutputPath(const std::string& path, bool overwrite) {
  if (isStandardStream(path)) return;
  refuseUnlessRegular(path);
  // fileExists uses lstat, so a dangling link counts as existing.
  if (!overwrite && fileExists(path))
    throw CommandError(ExitStatus::OutputExists, path + " exists; add --overwrite to replace it");
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

AudioReader::AudioReader(const std::string& filePath)
    : path(filePath), name(isStandardStream(filePath) ? "(standard input)" : filePath) {
  if (isStandardStream(path)) {
    if (isatty(STDIN_FILENO))
      throw CommandError(ExitStatus::InputUnreadable, "standard input is a terminal; pipe or redirect an audio file into it");
    // SF_FALSE leaves standard input open when the file is closed.
    file = sf_open_fd(STDIN_FILENO, SFM_READ, &info, SF_FALSE);
    if (!file)
      throw CommandError(ExitStatus::InputUnreadable,
                         "cannot read audio from standard input: " + std::string(sf_strerror(nullptr)) +
                             (seekable(STDIN_FILENO) ? "" : " (some formats, FLAC and OGG among them, cannot be read from a pipe: give the file's name)"));
  } else {
    struct stat st {};
    // stat follows links here, so an input given through a link reads its target.
    if (stat(path.c_str(), &st) != 0)
      throw CommandError(ExitStatus::InputUnreadable, "cannot read input " + path + ": " + std::strerror(errno));
    if (S_ISDIR(st.st_mode))
      throw CommandError(ExitStatus::InputUnreadable, "cannot read input " + path + ": it is a directory");
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
      throw CommandError(ExitStatus::InputUnreadable, "cannot read input " + path + ": " + sf_strerror(nullptr));
  }
  // The file is closed before throwing, and the pointer is cleared so the destructor does not
  // close it again.
  if (info.channels <= 0 || info.samplerate <= 0) {
    sf_close(file);
    file = nullptr;
    throw CommandError(ExitStatus::InputUnreadable, "cannot read input " + name + ": no channels or no sample rate");
  }
  const SizeClaim claim = audioSizeClaim(file);
  // A header promising more bytes than are present is refused before any audio is read.
  if (claim.announced > 0) {
    sf_close(file);
    file = nullptr;
    throw CommandError(ExitStatus::InputTruncated,
                       "the input " + name + " is cut short: its header announces " + std::to_string(claim.announced) +
                           " bytes of audio, the file holds " + std::to_string(claim.present));
  }
  // A stream of unknown length announces the largest count, or a placeholder size.
  if (info.frames > 0 && info.frames < SF_COUNT_MAX && !claim.placeholder)
    announced = static_cast<std::uint64_t>(info.frames);
}

AudioReader::~AudioReader() {
  if (file) sf_close(file);
}

namespace {
sf_count_t readInto(SNDFILE* file, float* interleaved, sf_count_t frames) { return sf_readf_float(file, interleaved, frames); }
sf_count_t readInto(SNDFILE* file, double* interleaved, sf_count_t frames) { return sf_readf_double(file, interleaved, frames); }
}  // namespace

template <typename Sample>
std::size_t AudioReader::readFrames(Sample* interleaved, std::size_t frameCount) {
  // The overload picks sf_readf_float or sf_readf_double from the buffer's type.
  const sf_count_t got = readInto(file, interleaved, static_cast<sf_count_t>(frameCount));
  if (sf_error(file) != SF_ERR_NO_ERROR)
    throw CommandError(ExitStatus::InputUnreadable, "cannot read input " + name + ": " + sf_strerror(file));
  const std::size_t frames = got > 0 ? static_cast<std::size_t>(got) : 0;
  position += frames;
  // A short read is an error only when the header gave a count: with 1000 frames announced,
  // stopping at 900 throws. With no count, a short read is simply the end.
  if (frames < frameCount && announced > 0 && position < announced)
    throw CommandError(ExitStatus::InputTruncated, "the input " + name + " ends after " + std::to_string(position) +
                                                       " frames; its header announces " + std::to_string(announced));
  return frames;
}

std::size_t AudioReader::read(float* interleaved, std::size_t frameCount) { return readFrames(interleaved, frameCount); }

std::size_t AudioReader::read(double* interleaved, std::size_t frameCount) { return readFrames(interleaved, frameCount); }

AudioWriter::AudioWriter(const std::string& filePath, int format, int channels, int sampleRate)
    : path(filePath) {
  SF_INFO info{};
  info.format = format;
  info.channels = channels;
  info.samplerate = sampleRate;
  if (isStandardStream(path)) {
    if (isatty(STDOUT_FILENO))
      throw CommandError(ExitStatus::OutputUnwritable, "standard output is a terminal; redirect it to a file or a pipe");
    // Standard output is written in place, with no temporary file and nothing to rename.
    file = sf_open_fd(STDOUT_FILENO, SFM_WRITE, &info, SF_FALSE);
    if (!file) {
      const std::string why = sf_strerror(nullptr);
      // A format that must go back to rewrite its header cannot be streamed to a pipe; the message
      // lists the formats that can.
      if (!seekable(STDOUT_FILENO))
        throw CommandError(ExitStatus::OutputUnwritable,
                           "cannot stream " + describeFormat(format) + " to standard output (the format must go back to its header); formats that stream: " +
                               streamableFormatList() + " (--format NAME)");
      throw CommandError(ExitStatus::OutputUnwritable, "cannot write standard output as " + describeFormat(format) + ": " + why);
    }
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return;
  }
  refuseUnlessRegular(path);
  // The temporary file sits in the target's folder so the final rename stays within one file
  // system.
  std::string pattern = directoryOf(path) + "/." + baseName(path) + ".XXXXXX";
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  // The buffer is writable because the created name is written back into it, and that name is kept
  // as temporaryPath.
  const int fd = crash_guard::createRememberedFile(temporary.data());
  if (fd < 0) throw CommandError(ExitStatus::OutputUnwritable, "cannot write " + path + ": " + std::strerror(errno));
  temporaryPath = temporary.data();

  // SF_TRUE hands the descriptor to libsndfile, so sf_close also closes it.
  file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
  if (!file) {
    const std::string why = sf_strerror(nullptr);
    // On failure libsndfile did not take the descriptor, so it is closed here, the file is removed
    // and crash_guard forgets it.
    close(fd);
    unlink(temporaryPath.c_str());
    forgetTemporary();
    throw CommandError(ExitStatus::OutputUnwritable, "cannot write " + path + " as " + describeFormat(format) + ": " + why);
  }
  // Integer formats: a float at or beyond full scale becomes the largest code, not a wrap.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioWriter::~AudioWriter() {
  if (file) sf_close(file);
  // A writer destroyed without a successful commit removes its temporary file.
  if (!temporaryPath.empty()) unlink(temporaryPath.c_str());
  forgetTemporary();
}

void AudioWriter::write(const float* interleaved, std::size_t frameCount) {
  const sf_count_t wrote = sf_writef_float(file, interleaved, static_cast<sf_count_t>(frameCount));
  // A short write count is treated as failure.
  if (wrote != static_cast<sf_count_t>(frameCount))
    throw CommandError(ExitStatus::OutputUnwritable, "cannot write " + path + ": " + sf_strerror(file));
}

void AudioWriter::commit() {
  // The header's final sizes are written when the file is closed, so a failure here means the
  // output is incomplete.
  const int closed = sf_close(file);
  file = nullptr;
  if (closed != 0)
    throw CommandError(ExitStatus::OutputUnwritable, "cannot write " + path + ": " + sf_error_number(closed));
  if (temporaryPath.empty()) return;  // standard output
  // Whatever appeared at the path meanwhile is replaced only if it is a regular file.
  refuseUnlessRegular(path);
  // mkstemp made the file private; give it the permissions a new file would have.
  const mode_t mask = umask(0);
  umask(mask);
  // For example, with mask 022 the file gets 0644.
  chmod(temporaryPath.c_str(), 0666 & ~mask);
  // rename replaces the target in one step, so a reader sees either the old file or the whole new
  // one.
  if (rename(temporaryPath.c_str(), path.c_str()) != 0)
    throw CommandError(ExitStatus::OutputUnwritable, "cannot write " + path + ": " + std::strerror(errno));
  // Cleared so the destructor does not unlink the file that now has the target's name.
  temporaryPath.clear();
  forgetTemporary();
}

int chooseOutputFormat(int inputFormat, const std::string& outputPath, bool asFloat, const std::string& formatName) {
  // SF_FORMAT_TYPEMASK keeps only the container part of the input's format code.
  const int inputMajor = inputFormat & SF_FORMAT_TYPEMASK;
  const AudioFormat* chosen = nullptr;
  if (!formatName.empty()) {
    chosen = formatNamed(formatName);
    if (!chosen)
      throw CommandError(ExitStatus::Usage, "no format named '" + formatName + "'; the formats are " + formatNameList());
  } else if (!isStandardStream(outputPath) && !lowerExtension(outputPath).empty()) {
    chosen = formatForExtension(lowerExtension(outputPath));
    if (!chosen)
      throw CommandError(ExitStatus::Usage, "no audio format has the extension ." + lowerExtension(outputPath) +
                                                " of " + outputPath + "; use one of " + extensionList() +
                                                ", or name the format with --format");
  }
  const int major = chosen ? chosen->major : inputMajor;
  if (asFloat) {
    const int format = major | SF_FORMAT_FLOAT;
    // A chosen format with a fixed subtype refuses float, as does a container libsndfile will not
    // take float in.
    if (!valid(format) || (chosen && chosen->subtype != 0))
      throw CommandError(ExitStatus::Usage, libsndfileName(major, SFC_GET_FORMAT_INFO) + " cannot hold 32-bit float samples");
    return format;
  }
  if (chosen && chosen->subtype != 0) return major | chosen->subtype;
  // The same container keeps the input's whole format. Another container tries the input's
  // encoding in it: PCM_24 WAV written to .flac becomes FLAC PCM_24 if valid, otherwise the
  // container's usual format.
  const int kept = major == inputMajor ? inputFormat : major | (inputFormat & SF_FORMAT_SUBMASK);
  if (valid(kept)) return kept;
  return usualFormat(major);
}

std::string describeFormat(int format) {
  // Gives the container's name and the encoding's name, separated by a comma.
  return libsndfileName(format & SF_FORMAT_TYPEMASK, SFC_GET_FORMAT_INFO) + ", " +
         libsndfileName(format & SF_FORMAT_SUBMASK, SFC_GET_FORMAT_INFO);
}
