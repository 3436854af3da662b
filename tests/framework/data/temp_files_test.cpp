// Temporary copies in the persistent data folder: their names, the space check, cleaning.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include <unistd.h>

#include "engine/core/component.h"
#include "engine/core/exceptions.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "framework/data/io/file_text.h"
#include "framework/data/io/io_utility.h"

namespace fs = std::filesystem;
using KivUtils::Data::IO::IOUtility;
using engine::testing::Harness;

namespace {

// A stream that cannot seek.
class OneWay : public std::streambuf {
 public:
  // The read pointers are set from the member, not the parameter, because the text has been moved
  // by then. They cover all of it, so the base class reports end of file after the last byte.
  explicit OneWay(std::string data) : data_(std::move(data)) { setg(data_.data(), data_.data(), data_.data() + data_.size()); }

 protected:
  // A position of -1 is the standard sign of a failed seek, so a caller cannot learn the length by
  // jumping to the end.
  pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos_type(-1); }
  pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(-1); }

 private:
  std::string data_;
};

// A name that exists and cannot be deleted: a folder with something in it.
void Undeletable(const fs::path& p) { fs::create_directories(p / "inside"); }

// Returns the message so that a test can compare its exact text. Only exceptions derived from
// std::exception are caught; others leave the function and fail the test.
template <class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

}  // namespace

TEST(TempFiles, NamesReuseDeletableLeftoversAndMoveOnFromStuckOnes) {
  Harness h;
  const fs::path dir = h.dataDir();
  EXPECT_EQ(IOUtility::GetTempFolder(), dir.string() + "/");
  EXPECT_EQ(IOUtility::GetTempFile(".mp4"), (dir / "kiv_tmp.mp4").string());
  // Leading dots are dropped, so "mp4", ".mp4" and "..mp4" all lead to kiv_tmp.mp4.
  EXPECT_EQ(IOUtility::GetTempFile("..mp4"), IOUtility::GetTempFile("mp4"));

  std::ofstream(dir / "kiv_tmp.mp4") << "old film";
  EXPECT_EQ(IOUtility::GetTempFile("mp4"), (dir / "kiv_tmp.mp4").string());
  // Asking for a name has a side effect: a deletable file already there is removed, so the
  // returned path is free to write.
  EXPECT_FALSE(fs::exists(dir / "kiv_tmp.mp4"));

  Undeletable(dir / "kiv_tmp.mp4");
  Undeletable(dir / "kiv_tmp0+.mp4");
  // The plain name and 0+ are both stuck, so the search moves on to 1+. Each failed deletion logs
  // one line, which gives the two counted next.
  EXPECT_EQ(IOUtility::GetTempFile("mp4"), (dir / "kiv_tmp1+.mp4").string());
  EXPECT_EQ(h.CountLogs("Could not delete old temp...."), 2);

  // With the two made above, the plain name and 0+ to 49+ are now taken, 51 in all. The search
  // then gives up with nullopt, which WriteToTempFile turns into an exception.
  for (int i = 1; i < 50; ++i) Undeletable(dir / ("kiv_tmp" + std::to_string(i) + "+.mp4"));
  EXPECT_EQ(IOUtility::GetTempFile("mp4"), std::nullopt);
  EXPECT_EQ(MessageOf([] { IOUtility::WriteToTempFile(std::vector<std::uint8_t>{1, 2, 3}, "mp4"); }),
            "Could not delete old temp file or use new one withing reason!");

  // An extension never leads out of the folder.
  EXPECT_THROW(IOUtility::GetTempFile("/../../escape"), engine::ArgumentException);
}

TEST(TempFiles, CopiesStreamsWhenThereIsRoom) {
  Harness h;
  // Three full chunks and 17 bytes make the copy loop run several times and finish on a partial
  // chunk.
  std::string film(3 * IOUtility::kCopyChunk + 17, '\0');
  // The values run 0, 31, 62 and so on, repeating only after 251 bytes, so lost or shifted data
  // shows up in the comparison.
  for (std::size_t i = 0; i < film.size(); ++i) film[i] = static_cast<char>(i * 31 % 251);

  std::istringstream seekable(film);
  seekable.seekg(100);  // copied from the start all the same
  // The length passed is 0, yet the whole film is copied: the argument does not limit the copy.
  const std::string p = IOUtility::WriteToTempFile(&seekable, 0, "mp4");
  EXPECT_EQ(p, (h.dataDir() / "kiv_tmp.mp4").string());
  EXPECT_EQ(KivUtils::Data::IO::ReadWholeFile(p), film);

  const std::vector<std::uint8_t> bytes{'a', 'b', 'c'};
  EXPECT_EQ(KivUtils::Data::IO::ReadWholeFile(IOUtility::WriteToTempFile(bytes, ".wav")), "abc");

  EXPECT_THROW(IOUtility::WriteToTempFile(nullptr, 5, "mp4"), engine::ArgumentNullException);

  // Ten megabytes free, twenty wanted.
  IOUtility::SetFreeSpaceProbe([](const std::string&) { return std::int64_t{10'000'000}; });
  // The caller gives length 0, but this stream can seek, so its real 20,000,000 bytes are measured
  // and found to exceed the 10,000,000 the probe reports.
  std::istringstream big(std::string(20'000'000, 'x'));
  EXPECT_EQ(MessageOf([&] { IOUtility::WriteToTempFile(&big, 0, "mp4"); }), "Not enough space on device!");
  // A stream that cannot seek and says nothing of its length is copied without the check.
  OneWay empty("");
  // The small probe is still in place. Lengths of 0 and -1 both count as unknown when the stream
  // cannot be measured, so neither copy is refused.
  std::istream emptyIn(&empty);
  EXPECT_EQ(KivUtils::Data::IO::ReadWholeFile(IOUtility::WriteToTempFile(&emptyIn, 0, "bin")), "");
  OneWay some("12345");
  std::istream someIn(&some);
  EXPECT_EQ(KivUtils::Data::IO::ReadWholeFile(IOUtility::WriteToTempFile(&someIn, -1, "txt")), "12345");
  // Unknown free space does not stop a copy.
  IOUtility::SetFreeSpaceProbe([](const std::string&) { return std::numeric_limits<std::int64_t>::max(); });
  // The same size that was refused above now passes, because the largest int64 from the probe
  // stands for an unknown amount of free space.
  std::istringstream again(std::string(20'000'000, 'y'));
  EXPECT_EQ(fs::file_size(IOUtility::WriteToTempFile(&again, 0, "mp4")), 20'000'000u);

  // The real measurement: nothing here has a disk the size of the largest int64 over two.
  IOUtility::SetFreeSpaceProbe(nullptr);
  EXPECT_GT(IOUtility::GetAvailableSpace(), 0);
  // With no way to measure the stream, the caller's claim is what gets compared. Only four bytes
  // are there, but about 4.6 quintillion are claimed, so the copy is refused.
  OneWay claim("tiny");
  std::istream claimIn(&claim);
  EXPECT_EQ(MessageOf([&] { IOUtility::WriteToTempFile(&claimIn, std::numeric_limits<std::int64_t>::max() / 2, "mp4"); }),
            "Not enough space on device!");
  // Starts at -1 so that a call which leaves it untouched is noticed. A failed query must set it
  // to 0, as the missing folder shows, and log once.
  std::int64_t free = -1;
  EXPECT_TRUE(IOUtility::TryGetSpaceAndroid(h.dataDir().string(), free));
  EXPECT_GT(free, 0);
  EXPECT_FALSE(IOUtility::TryGetSpaceAndroid((h.dataDir() / "missing").string(), free));
  EXPECT_EQ(free, 0);
  EXPECT_EQ(h.CountLogs("StatFs failed: "), 1);
}

TEST(TempFiles, CleaningDeletesByPatternOnlyWhenAllowed) {
  Harness h;
  const fs::path dir = h.dataDir();
  // These have the kiv_tmp prefix and an extension, and must go. The next list holds near misses:
  // no extension, another name, and the prefix in the middle.
  for (const char* n : {"kiv_tmp.mp4", "kiv_tmp0+.mp4", "kiv_tmp7+.wav", "kiv_tmp.x"}) std::ofstream(dir / n) << "x";
  for (const char* n : {"kiv_tmp", "settings.sav", "my_kiv_tmp.mp4"}) std::ofstream(dir / n) << "keep";
  // The name inside matches the pattern, but cleaning does not go down into subfolders.
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "sub" / "kiv_tmp.mp4") << "nested, kept";

  // Without permission nothing is deleted and the result is still true, so true does not mean that
  // files were removed.
  EXPECT_TRUE(IOUtility::CleanTempFiles(false));
  EXPECT_TRUE(fs::exists(dir / "kiv_tmp.mp4"));
  EXPECT_TRUE(IOUtility::CleanTempFiles(true));
  for (const char* n : {"kiv_tmp.mp4", "kiv_tmp0+.mp4", "kiv_tmp7+.wav", "kiv_tmp.x"}) EXPECT_FALSE(fs::exists(dir / n)) << n;
  for (const char* n : {"kiv_tmp", "settings.sav", "my_kiv_tmp.mp4", "sub/kiv_tmp.mp4"}) EXPECT_TRUE(fs::exists(dir / n)) << n;
  EXPECT_TRUE(IOUtility::CleanTempFiles(true));
}

namespace {
// A read-only assets folder laid over the fixture content, with a generated film in it.
struct AssetsFolder {
  // The process id keeps test programs running at the same time out of each other's folder. Tests
  // within one process share the path, so each must remove it before the next begins.
  fs::path root = fs::temp_directory_path() / ("revista-assets-" + std::to_string(::getpid()));
  std::string film;
  AssetsFolder() {
    fs::create_directories(root / "assets" / "films");
    film.resize(2 * 1024 * 1024 + 123);
    // A fixed seed gives the same film on every run. The unsigned arithmetic wraps by definition,
    // and the top byte is taken because the low bits of such a generator repeat quickly.
    std::uint32_t x = 12345;
    for (char& c : film) {
      x = x * 1664525u + 1013904223u;
      c = static_cast<char>(x >> 24);
    }
    std::ofstream(root / "assets" / "films" / "intro.mp4", std::ios::binary) << film;
  }
  // The error_code form keeps a failed removal from throwing out of the destructor.
  ~AssetsFolder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  Harness::Options Options() const {
    Harness::Options o;
    o.overlays.push_back(root);
    return o;
  }
};
}  // namespace

TEST(TempFiles, ExtractsAPackagedFilmThroughAFileRequest) {
  // Declared before the harness so that it is destroyed after it, and the overlay folder exists
  // for as long as the harness may read from it.
  AssetsFolder assets;
  Harness h(assets.Options());
  auto load = IOUtility::GetRawFileFromStreamingAsset("films/intro.mp4");
  // The extraction advances only as the harness steps, so the result is read once isDone() holds.
  // The step limit turns a stalled load into a failure instead of a hang.
  ASSERT_TRUE(h.StepUntil([&] { return load->isDone(); }, 6000));
  const auto& r = load->result();
  ASSERT_TRUE(r.Success);
  EXPECT_EQ(r.FileName, (h.dataDir() / "kiv_tmp.mp4").string());
  EXPECT_EQ(KivUtils::Data::IO::ReadWholeFile(*r.FileName), assets.film);
  EXPECT_EQ(h.CountLogs("Extracted films/intro.mp4 to " + *r.FileName), 1);
}

// A film player's way of waiting: a routine yields the extraction.
class Extractor : public engine::Component {
 public:
  // Stays empty until the routine resumes after its yield, so has_value() also proves that the
  // routine was woken.
  std::optional<KivUtils::Data::IO::StreamingAssetsLoadResult> got;
  // The name is taken by value because the routine can outlive the call: a reference to the
  // caller's temporary string would dangle after the first suspension.
  engine::Routine Run(std::string asset) {
    auto load = IOUtility::GetRawFileFromStreamingAsset(asset);
    // The yield needs the base pointer type. The local load keeps the operation alive across the
    // wait, so its result can be read afterwards.
    co_yield std::shared_ptr<engine::AsyncOperation>(load);
    got = load->result();
  }
};

TEST(TempFiles, ARoutineWaitsForTheExtraction) {
  AssetsFolder assets;
  Harness h(assets.Options());
  auto* e = h.Create("Player")->AddComponent<Extractor>();
  e->StartRoutine(e->Run("films/intro.mp4"));
  ASSERT_TRUE(h.StepUntil([&] { return e->got.has_value(); }, 6000));
  EXPECT_TRUE(e->got->Success);
  EXPECT_EQ(fs::file_size(*e->got->FileName), assets.film.size());
}

TEST(TempFiles, FailedExtractionCleansUpAndReportsFailure) {
  AssetsFolder assets;
  Harness h(assets.Options());
  // This leftover has another number and extension than the film requested. Its removal shows that
  // a failed extraction cleans by pattern, not just its own file.
  std::ofstream(h.dataDir() / "kiv_tmp3+.wav") << "leftover";
  auto missing = IOUtility::GetRawFileFromStreamingAsset("films/none.mp4");
  ASSERT_TRUE(h.StepUntil([&] { return missing->isDone(); }, 6000));
  EXPECT_FALSE(missing->result().Success);
  EXPECT_EQ(missing->result().FileName, std::nullopt);
  EXPECT_FALSE(fs::exists(h.dataDir() / "kiv_tmp3+.wav"));
  EXPECT_FALSE(fs::exists(h.dataDir() / "kiv_tmp.mp4"));

  // A name that climbs out of the assets folder is not even requested.
  auto outside = IOUtility::GetRawFileFromStreamingAsset("../../etc/hostname");
  // No step has run since the call, so the refusal must already be complete when the operation is
  // returned.
  EXPECT_TRUE(outside->isDone());
  EXPECT_FALSE(outside->result().Success);
  EXPECT_EQ(h.CountLogs("Extracted"), 0);
}
