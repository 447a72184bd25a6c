// Audio files through libsndfile: a reader for any format it reads, and a writer that
// writes beside the target under a temporary name and renames only when complete, so a
// failed or interrupted render never leaves a partial output file behind. The path "-"
// is standard input or output, for the formats libsndfile can stream. Both throw
// CommandError (InputUnreadable, InputTruncated, OutputUnwritable, OutputNotRegular,
// Usage) with a one-line message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sndfile.h>

class AudioReader {
 public:
  explicit AudioReader(const std::string& path);
  ~AudioReader();
  AudioReader(const AudioReader&) = delete;
  AudioReader& operator=(const AudioReader&) = delete;

  int channels() const { return info.channels; }
  int sampleRate() const { return info.samplerate; }
  std::int64_t frames() const { return info.frames; }
  int format() const { return info.format; }
  // The frames the header announces, or 0 when it does not say (a stream of unknown length).
  std::uint64_t announcedFrames() const { return announced; }

  // Reads up to `frames` frames, interleaved, normalised to -1..1 for integer formats;
  // returns how many were read (fewer only at the end of the file). Throws InputTruncated
  // when the file ends before the frames its header announces.
  std::size_t read(float* interleaved, std::size_t frameCount);
  std::size_t read(double* interleaved, std::size_t frameCount);

 private:
  template <typename Sample>
  std::size_t readFrames(Sample* interleaved, std::size_t frameCount);

  std::string path;  // as given; "-" for standard input
  std::string name;  // for messages
  SF_INFO info{};
  SNDFILE* file = nullptr;
  std::uint64_t announced = 0, position = 0;
};

class AudioWriter {
 public:
  // Creates the temporary file beside `path`, or writes to standard output for "-".
  // `format` is a libsndfile format word.
  AudioWriter(const std::string& path, int format, int channels, int sampleRate);
  ~AudioWriter();
  AudioWriter(const AudioWriter&) = delete;
  AudioWriter& operator=(const AudioWriter&) = delete;

  // Writes interleaved frames; integer formats clip at full scale instead of wrapping.
  void write(const float* interleaved, std::size_t frameCount);
  // Closes the file and gives it its real name; without this the destructor removes it.
  void commit();

 private:
  std::string path;
  std::string temporaryPath;
  SNDFILE* file = nullptr;
};

// The output format of a render: the format `formatName` names (--format), else the one the
// output's extension names, else the input's; an extension that names none is an error
// listing those that do. The input's subtype where the output format can hold it, else that
// format's usual one; 32-bit float with `asFloat`. Throws CommandError(Usage).
int chooseOutputFormat(int inputFormat, const std::string& outputPath, bool asFloat,
                       const std::string& formatName = {});

// "WAV, 16-bit PCM" and the like.
std::string describeFormat(int format);

// Before any work: refuses an output path that is not a regular file (a link, a device, a
// folder: OutputNotRegular), and an existing one without `overwrite` (OutputExists).
// "-" (standard output) passes.
void checkOutputPath(const std::string& path, bool overwrite);

bool fileExists(const std::string& path);
