// Data files of the global register: names and folders, and loading the plain,
// 2-bit, .lz4 and .packed.lzw forms within the memory quota. Every file is checked
// against the register's position count before its data is used.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "board/ChessException.h"
#include "platform/SpinLock.h"
#include "platform/AtomicFile.h"
#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "registers/GlobalRegister.h"
#include "registers/GlobalRegisterLz4.h"

namespace fs = std::filesystem;

namespace {

std::mutex g_DirectoryCacheLock;
std::map<std::string, bool>& DirectoryCache() {
  static auto* cache = new std::map<std::string, bool>;
  return *cache;
}

// Whether a folder exists, asked once per path.
bool IsDirectoryCached(const std::string& path) {
  std::lock_guard<std::mutex> guard(g_DirectoryCacheLock);
  const auto it = DirectoryCache().find(path);
  if (it != DirectoryCache().end()) return it->second;
  std::error_code ec;
  const bool exists = fs::is_directory(path, ec);
  DirectoryCache()[path] = exists;
  return exists;
}

std::string StartDirectory() { return g_sPrecalcStartDirectory.empty() ? std::string(".") : g_sPrecalcStartDirectory; }

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

uint64_t FileSize(const std::string& path) {
  std::error_code ec;
  const uint64_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

const char* KindExtension(int kind) {
  switch (kind) {
    case DataFileLz4: return ".lz4";
    case DataFilePackedLzw: return ".packed.lzw";
    case DataFilePackedLz4: return ".packed.lz4";
    default: return "";
  }
}

uint64_t PhysicalLimit(bool generation) {
  const uint64_t physical = platform::PhysicalMemoryBytes();
  return generation ? physical / 4 * 3 : physical / 2;
}

bool ReadWhole(std::FILE* f, uint8_t* to, uint64_t n) { return n == 0 || std::fread(to, 1, n, f) == n; }

}  // namespace

void ResetPrecalcDirectoryCache() {
  std::lock_guard<std::mutex> guard(g_DirectoryCacheLock);
  DirectoryCache().clear();
}

std::string TypeNameToFileName(const std::string& typeName) {
  const size_t plus = typeName.find('+');
  std::string name = typeName;
  if (plus == std::string::npos) {
    // One order for both ways of naming a promotion type.
    std::string white, black;
    for (char c : typeName)
      if (c != 'X' && c != 'x') (std::isupper(static_cast<unsigned char>(c)) ? white : black) += c;
    if (typeName.find('X') != std::string::npos) white += 'X';
    if (typeName.find('x') != std::string::npos) black += 'x';
    name = white + black;
  }
  std::string out;
  int depth = 0;
  bool afterPlus = false, beforePlus = true;
  for (char c : name) {
    out += c;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == '+') {
      beforePlus = false;
      afterPlus = true;
      continue;
    }
    const bool lower = std::islower(static_cast<unsigned char>(c)) != 0;
    if (lower && ((beforePlus && depth == 0) || afterPlus)) out += '_';
    afterPlus = false;
  }
  return out;
}

bool PackedVariantName(const std::string& path, bool lzw, std::string* name) {
  const char* suffix = lzw ? ".packed.lzw" : ".packed.lz4";
  if (path.rfind(".LZ4") != std::string::npos) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    *name = path.substr(0, dot) + suffix;
    return true;
  }
  *name = path + suffix;
  return true;
}

int ReadFirstFileByte(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  const int c = std::fgetc(f);
  std::fclose(f);
  return c == EOF ? -1 : c;
}

std::string TGlobalRegister::GetDataFileName(int kind, bool valuesFile, bool extraFolder) const {
  if (!m_wsDataFile.empty()) {
    std::string path = StartDirectory() + "/" + m_wsDataFile;
    if (kind != DataFileRaw) {
      const std::string ext = KindExtension(kind);
      const size_t at = path.find(ext);
      if (at == std::string::npos || at + ext.size() != path.size()) path += "_SKIPTHIS";
    }
    return path;
  }
  std::string folder;
  if (IsCustom()) {
    folder = StartDirectory() + "/CustomPrecalc/";
  } else {
    if (extraFolder) {
      if (g_sPrecalcPath.empty()) return "";
      folder = g_sPrecalcPath + "/";
    } else {
      folder = StartDirectory() + "/Precalc/";
    }
    const std::string sub = std::to_string(m_sTypeName.size() + 2) + "pieces" + (m_bHasPawns ? "+pawns" : "-pawns");
    if (IsDirectoryCached(folder + sub)) folder += sub + "/";
  }
  std::string path = folder + TypeNameToFileName(m_sTypeName) + ".precalc";
  if (valuesFile) path += ".details";
  path += KindExtension(kind);
  for (size_t at; (at = path.find("//")) != std::string::npos;) path.erase(at, 1);
  return path;
}

void TGlobalRegister::RefuseFile(const std::string& path, const std::string& reason) const {
  platform::Ui().ShowMessage("Precalculated data file " + path + " cannot be used: " + reason, "Warning",
                             platform::MessageKind::Warning);
}

namespace {

// Applies the header byte of a data file to the register's layout flags: the pawn
// squares (48 or 64), the combination groups of six or more pieces. False when the
// groups cannot be made.
bool ApplyHeaderFlags(TGlobalRegister* reg, int header) {
  if (reg->m_bHasPawns && header >= 0) reg->m_bPawns48 = (header & PrecalcHeaderPawns48) ? 1 : 0;
  if (!reg->IsCustom() && reg->GetPieceCount() >= 6) {
    reg->m_bUseCombinations = header >= 0 && (header & PrecalcHeaderCombinations) ? 1 : 0;
    if (reg->m_bUseCombinations && !reg->CreateCombinationMappings()) return false;
    reg->ComputeIndexMultipliers(reg->m_anMultipliers);
  }
  return true;
}

// The element size a file of size bytes has for the register, or 0 when no size fits.
uint8_t ElementSizeFor(const TGlobalRegister* reg, int header, uint64_t size) {
  const uint64_t count = reg->GetPositionCount();
  const bool wide = !reg->IsCustom() && header >= 0 && (header & PrecalcHeaderTwoByteElements);
  if (wide && size == count * 2) return 2;
  if (size == count) return 1;
  return 0;
}

std::string SizeReason(uint64_t size, uint64_t expected) {
  return "its size is " + std::to_string(size) + " bytes, expected " + std::to_string(expected);
}

}  // namespace

bool TGlobalRegister::LoadLz4File(const std::string& path) {
  const uint64_t need = GetPositionCount();
  if (need > PhysicalLimit(GlobalRegisterManager() && GlobalRegisterManager()->IsGenerationMode()) ||
      !ReserveSubregisterMemory(need, m_nKey))
    return false;
  std::free(m_pData);
  m_pData = nullptr;
  m_nDataBytes = 0;
  const uint64_t size = FileSize(path);
  if (size == 0) return false;
  uint8_t* input = static_cast<uint8_t*>(std::calloc(size + 16, 1));
  if (!input) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  const bool read = f && ReadWhole(f, input, size);
  if (f) std::fclose(f);
  if (!read) {
    std::free(input);
    RefuseFile(path, "it cannot be read");
    return false;
  }
  uint8_t* output = nullptr;
  uint64_t outputSize = 0;
  std::string why;
  const bool decoded = DecodeLz4DataImage(input, size, &output, &outputSize, &why);
  std::free(input);
  if (!decoded || !output) {
    std::free(output);
    RefuseFile(path, why.empty() ? "it cannot be decoded" : why);
    return false;
  }
  const int header = outputSize ? output[0] : -1;
  uint8_t elementSize = 0;
  if (ApplyHeaderFlags(this, header)) elementSize = ElementSizeFor(this, header, outputSize);
  if (elementSize == 0) {
    std::free(output);
    RefuseFile(path, "it decodes to " + std::to_string(outputSize) + " bytes, expected " +
                         std::to_string(GetPositionCount()));
    return false;
  }
  m_nElementSize = elementSize;
  m_sLoadedPath = path;
  m_pData = output;
  m_nDataBytes = outputSize;
  m_bTwoBit = 0;
  m_nStorage = 0;
  return true;
}

bool TGlobalRegister::LoadPackedLzwFile(const std::string& path, bool forceDiskAccess, bool skipQuota) {
  RandomAccessLZWBuffer::TPackedHeader header;
  if (!RandomAccessLZWBuffer::ReadPackedHeader(path, &header)) {
    if (FileExists(path)) RefuseFile(path, "its header cannot be read");
    return false;
  }
  m_bUseCombinations = (header.m_nFlags & RandomAccessLZWBuffer::PackedFlagCombinations) ? 1 : 0;
  if (m_bUseCombinations) {
    m_bUseCombinations = CreateCombinationMappings() ? 1 : 0;
    if (!m_bUseCombinations) {
      RefuseFile(path, "it numbers equal pieces as groups, which this type cannot have");
      return false;
    }
  }
  ComputeIndexMultipliers(m_anMultipliers);
  // The flag decides for every plain register, as the raw file's header does: a two-byte
  // file of a short name (PPp, or a forced layout) read as bytes would give false values.
  const uint32_t elementSize = (header.m_nFlags & RandomAccessLZWBuffer::PackedFlagTwoByteElements) && !IsCustom() ? 2 : 1;
  auto buffer = RandomAccessLZWBuffer::CreateRandomAccessLzwBuffer(elementSize, header.m_nBlockSize, header.m_bPlainSeed);
  const bool disk = forceDiskAccess || header.m_nEnd > PrecalculatedDataQuota() / 4;
  std::string why;
  if (!buffer->LoadFromFile(path, disk, &why)) {
    RefuseFile(path, why);
    return false;
  }
  // Element 0 is the header byte of the data.
  const uint16_t first = buffer->GetElement(0);
  if (m_bHasPawns && first != (elementSize == 2 ? 0xFFFF : 0xFF)) m_bPawns48 = (first & PrecalcHeaderPawns48) ? 1 : 0;
  if (buffer->GetElementCount() != GetPositionCount()) {
    RefuseFile(path, "it holds " + std::to_string(buffer->GetElementCount()) + " values, expected " +
                         std::to_string(GetPositionCount()));
    return false;
  }
  if (!skipQuota && !ReserveSubregisterMemory(buffer->GetMemoryUsage(), m_nKey)) return false;
  delete m_pPacked;
  m_pPacked = buffer.release();
  m_sLoadedPath = path;
  m_nElementSize = static_cast<uint8_t>(elementSize);
  m_bTwoBit = 0;
  m_nStorage = 2;
  return true;
}

bool TGlobalRegister::LoadRawFile(const std::string& path, bool generation, bool w) {
  const int header = ReadFirstFileByte(path);
  const uint64_t size = FileSize(path);
  const uint64_t quota = PrecalculatedDataQuota();
  std::FILE* details = nullptr;
  // 2-bit form: position count / 4 bytes of bits, the values in the .details file.
  const uint64_t plainCount = GetPositionCount();
  if (size != 0 && size == plainCount / 4 && !IsCustom()) {
    const std::string valuesPath = GetDataFileName(DataFileRaw, true, false);
    details = std::fopen(valuesPath.c_str(), "r+b");
    const int detailsHeader = details ? std::fgetc(details) : EOF;
    if (detailsHeader == EOF) {
      if (details) std::fclose(details);
      RefuseFile(path, "its values file " + valuesPath + " is missing or empty");
      return false;
    }
    const uint8_t e = ElementSizeFor(this, detailsHeader, FileSize(valuesPath));
    if (e == 0) {
      std::fclose(details);
      RefuseFile(valuesPath, SizeReason(FileSize(valuesPath), plainCount));
      return false;
    }
    if (m_pDetailsFile) std::fclose(m_pDetailsFile);
    m_pDetailsFile = details;
    m_vPendingIndexes.reserve(16384);
    m_vPendingValues.reserve(16384);
    m_nDetailsPos = 0;
    m_bTwoBit = 1;
    m_nElementSize = e;
  } else {
    m_bTwoBit = 0;
    if (!ApplyHeaderFlags(this, header)) {
      RefuseFile(path, "it numbers equal pieces as groups, which this type cannot have");
      return false;
    }
    const uint8_t e = ElementSizeFor(this, header, size);
    if (e == 0) {
      RefuseFile(path, SizeReason(size, GetPositionCount() * ((header >= 0 && (header & 4)) ? 2 : 1)));
      return false;
    }
    m_nElementSize = e;
  }

  m_sLoadedPath = path;
  if (size < quota / 4 || m_bTwoBit || generation) {
    std::free(m_pData);
    m_pData = nullptr;
    m_nDataBytes = 0;
    if (((size <= PhysicalLimit(generation) && !w) || m_bTwoBit) && (m_bTwoBit || ReserveSubregisterMemory(size, m_nKey))) {
      uint8_t* data = static_cast<uint8_t*>(std::malloc(std::max<uint64_t>(size, 1)));
      if (!data && m_bTwoBit) return false;
      if (data) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        const bool read = f && ReadWhole(f, data, size);
        if (f) std::fclose(f);
        if (!read) {
          std::free(data);
          RefuseFile(path, "it cannot be read");
          return false;
        }
        m_pData = data;
        m_nDataBytes = size;
        if (!generation && !m_bTwoBit && m_nElementSize == 1 && std::find(data + 1, data + size, 255) != data + size) {
          static std::mutex shownLock;
          static std::set<std::string> shown;
          std::lock_guard<std::mutex> guard(shownLock);
          if (shown.insert(m_sTypeName).second)
            platform::Ui().ShowMessage("Dane dla pozycji typu " + m_sTypeName + " wyglądają na nie do końca wygenerowane.",
                                       SelectLanguageText("Uwaga", "Warning", "Увага"), platform::MessageKind::Warning);
        }
        m_nStorage = 0;
        OfferCompressedVersions(path, 0);
        return true;
      }
    }
  }
  m_pDataFile = std::fopen(path.c_str(), "rb");
  if (!m_pDataFile) return false;
  m_nDataFileSize = size;
  m_nStorage = 0;
  OfferCompressedVersions(path, 3);
  return true;
}

int TGlobalRegister::LoadSubregister(bool generation, bool loadToMemory, bool backgroundAllowed) {
  if (m_sTypeName.empty()) return 0;
  std::string raw = GetDataFileName(DataFileRaw, false, false);
  const std::string rawExtra = GetDataFileName(DataFileRaw, false, true);
  const std::string lz4 = GetDataFileName(DataFileLz4, false, false);
  const std::string lz4Extra = GetDataFileName(DataFileLz4, false, true);
  const std::string lzw = GetDataFileName(DataFilePackedLzw, false, false);
  const std::string lzwExtra = GetDataFileName(DataFilePackedLzw, false, true);
  const std::string plz4 = GetDataFileName(DataFilePackedLz4, false, false);
  const std::string plz4Extra = GetDataFileName(DataFilePackedLz4, false, true);
  bool w = true;
  // Compressed whole files; a present file that fails sets w.
  bool background = false;
  auto tryLz4 = [&](bool* failed) {
    for (const std::string* path : {&lz4, &lz4Extra})
      if (FileExists(*path)) {
        if (backgroundAllowed && FileSize(*path) > 0x100000) {
          LoadInBackground(this, *path);
          background = true;
          return true;
        }
        if (LoadLz4File(*path)) return true;
        *failed = true;
      }
    return false;
  };
  auto rawPath = [&]() -> const std::string* {
    if (FileExists(rawExtra)) return &rawExtra;
    if (FileExists(raw)) return &raw;
    return nullptr;
  };

  if (!g_bGlobalRegisterForceDiskAccess || loadToMemory) {
    bool skip = false;
    if (!generation) {
      const uint64_t need = GetPositionCount();
      const uint64_t quota = PrecalculatedDataQuota();
      if (need >= quota) {
        skip = true;
      } else if (TGlobalRegisterManager* manager = GlobalRegisterManager()) {
        TCriticalSectionGuard registers(&manager->m_csRegisters, true);
        {
          TCriticalSectionGuard pending(&GlobalRegisterPendingLock(), true);
          const auto it = PendingGlobalRegisterLoads().find(m_nKey);
          if (it != PendingGlobalRegisterLoads().end()) it->second = need;
        }
        const uint64_t used = manager->GetUsedMemory(m_nKey);
        const uint64_t workingSet = platform::ProcessResidentBytes();
        if (quota < used + need &&
            (workingSet >= used || static_cast<int64_t>(quota) - static_cast<int64_t>((used + workingSet) / 2) <
                                       static_cast<int64_t>(need)))
          skip = true;
      }
    }
    if (!skip) {
      w = false;
      if (tryLz4(&w)) return background ? 2 : 1;
      if (const std::string* path = rawPath()) return LoadRawFile(*path, generation, w) ? 1 : 0;
    }
  }
  if (g_nUseDataPackedForRandomAccess > 1) {
    for (const std::string* path : {&lzwExtra, &lzw})
      if (FileExists(*path)) return LoadPackedLzwFile(*path, w, false) ? 1 : 0;
  }
  if (g_nUseDataPackedForRandomAccess > 2 && (FileExists(plz4Extra) || FileExists(plz4))) return 0;
  if (w) {
    bool failed = false;
    if (tryLz4(&failed)) return background ? 2 : 1;
    if (const std::string* path = rawPath()) return LoadRawFile(*path, generation, w) ? 1 : 0;
    if (!(generation && !m_bTwoBit)) return 0;
  }
  // Packed data unpacked into memory.
  if (g_nUseDataPackedForRandomAccess > 1) return 0;
  if (!(FileExists(lzwExtra) && LoadPackedLzwFile(lzwExtra, w, false)) &&
      !(FileExists(lzw) && LoadPackedLzwFile(lzw, w, generation)))
    return 0;
  auto [all, count] = m_pPacked->UnpackAll();
  if (!all) {
    if (!generation) return 0;
    static std::atomic<int> answer{-1};
    if (answer.load() < 0)
      answer.store(platform::Ui().Ask("Not enough memory to load all the data unpacked.\n\nLet program use some data from "
                                      "disk and decompress?",
                                      "Information", false, platform::Answer::No) == platform::Answer::Yes
                       ? 1
                       : 0);
    return answer.load() == 1 ? 1 : 0;
  }
  std::free(m_pData);
  m_pData = static_cast<uint8_t*>(all);
  m_nDataBytes = count * m_nElementSize;
  if (g_bAskIfSaveAfterDecompressAllToMem &&
      platform::Ui().Ask("Save full decompressed data file " + raw + "?", "Question", false, platform::Answer::No) ==
          platform::Answer::Yes) {
    const bool saved = platform::WriteFileAtomically(
        raw, std::string_view(reinterpret_cast<const char*>(m_pData), static_cast<size_t>(m_nDataBytes)));
    platform::Ui().ShowMessage(saved ? "File saved." : "Error saving file " + raw, saved ? "Info" : "Information",
                               platform::MessageKind::Info);
  }
  delete m_pPacked;
  m_pPacked = nullptr;
  m_nStorage = 0;
  return 1;
}

std::FILE* TGlobalRegister::OpenDetailsFile(const std::string& path, uint64_t size) {
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) {
    f = std::fopen(path.c_str(), "w+b");
    if (!f) return nullptr;
    std::vector<uint8_t> zeros(static_cast<size_t>(std::min<uint64_t>(size, 1 << 20)), 0);
    for (uint64_t left = size; left > 0;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(left, zeros.size()));
      if (std::fwrite(zeros.data(), 1, n, f) != n) {
        std::fclose(f);
        std::error_code ec;
        fs::remove(path, ec);
        return nullptr;
      }
      left -= n;
    }
  }
  {
    TCriticalSectionGuard queue(&m_csQueue, true);
    m_vPendingIndexes.clear();
    m_vPendingValues.clear();
    m_vFlushIndexes.clear();
    m_vFlushValues.clear();
  }
  if (m_pDetailsFile) std::fclose(m_pDetailsFile);
  m_pDetailsFile = f;
  m_nDetailsPos = 0;
  std::fseek(f, 0, SEEK_SET);
  return f;
}

void DeleteNarrowPathFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// ---- Background loads ----

namespace {

struct TBackgroundLoader {
  std::thread m_Thread;
  std::atomic<uint8_t> m_bRunning{1};
};

std::atomic<uint8_t> g_LoadersFlag{0};
// The thread holds its record too, so that the record outlives an early erase.
std::map<TGlobalRegister*, std::shared_ptr<TBackgroundLoader>>& Loaders() {
  static auto* loaders = new std::map<TGlobalRegister*, std::shared_ptr<TBackgroundLoader>>;
  return *loaders;
}

struct TLoadersGuard {
  TLoadersGuard() {
    while (g_LoadersFlag.exchange(1, std::memory_order_acquire)) platform::YieldThread();
  }
  ~TLoadersGuard() { g_LoadersFlag.store(0, std::memory_order_release); }
};

}  // namespace

void LoadInBackground(TGlobalRegister* reg, const std::string& path) {
  auto loader = std::make_shared<TBackgroundLoader>();
  std::shared_ptr<TBackgroundLoader> record = loader;
  std::vector<std::thread> finished;
  {
    TLoadersGuard guard;
    auto& loaders = Loaders();
    for (auto it = loaders.begin(); it != loaders.end() && !it->second->m_bRunning.load();) {
      finished.push_back(std::move(it->second->m_Thread));
      it = loaders.erase(it);
    }
    auto old = loaders.find(reg);
    if (old != loaders.end()) {
      finished.push_back(std::move(old->second->m_Thread));
      loaders.erase(old);
    }
    // The thread starts under the flag, so that it cannot finish before its record exists.
    record->m_Thread = std::thread([reg, path, record] {
      const bool ok = reg->LoadLz4File(path);
      GlobalRegisterManager()->FinishBackgroundLoad(reg, ok);
      TLoadersGuard done;
      record->m_bRunning.store(0);
    });
    loaders[reg] = std::move(loader);
  }
  for (auto& t : finished)
    if (t.joinable()) t.join();
}

void JoinBackgroundLoaders() {
  for (;;) {
    std::thread t;
    {
      TLoadersGuard guard;
      auto& loaders = Loaders();
      if (loaders.empty()) return;
      t = std::move(loaders.begin()->second->m_Thread);
      loaders.erase(loaders.begin());
    }
    if (t.joinable()) t.join();
  }
}

namespace {

bool AskYesNo(const std::string& text) {
  return platform::Ui().Ask(text, "Question", false, platform::Answer::No) == platform::Answer::Yes;
}

void ShowFailure() {
  platform::Ui().ShowMessage(SelectLanguageText("Wystąpił błąd.", "An error occurred.", "An error occurred."),
                             "Information", platform::MessageKind::Info);
}

}  // namespace

void TGlobalRegister::OfferCompressedVersions(const std::string& path, int level) {
  const uint8_t setting = g_nAskForGlobalRegisterRecompression;
  if (setting == 0) return;
  if (level > 0 && m_sTypeName.size() == 3) {
    std::string text = SelectLanguageText("Czy przygotować spakowaną wersję (simple for random access) danych pliku ",
                                          "Should prepare a compressed version (simple for random access) of file ",
                                          "Should prepare a compressed version (simple for random access) of file ");
    text += path;
    if (AskYesNo(text) && CreateSimplePackedVersion(path))
      platform::Ui().ShowMessage(SelectLanguageText("Gotowe", "Done", "Done"), "Information",
                                 platform::MessageKind::Info);
  }
  if (m_nStorage != 0) return;
  const uint16_t flags = static_cast<uint16_t>((m_bUseCombinations ? 2 : 0) | (m_nElementSize == 2 ? 4 : 0));
  if (setting > 1 && level > 1 && m_sTypeName.size() > 2) {
    std::string text = SelectLanguageText("Czy przygotować spakowaną wersję (LZW for random access) danych pliku ",
                                          "Should prepare a compressed version (LZW for random access) of file",
                                          "Should prepare a compressed version (LZW for random access) of file");
    text += path;
    if (AskYesNo(text)) {
      auto writer = RandomAccessLZWBuffer::CreateRandomAccessLzwWriter(m_nElementSize);
      std::string target;
      PackedVariantName(path, true, &target);
      bool ok = false;
      if (m_pDataFile) {
        TCriticalSectionGuard disk(&RandomAccessLZWBuffer::DiskReadLock(), true);
        std::rewind(m_pDataFile);
        ok = writer->CompressFileToPackedFile(target, m_pDataFile, GetPositionCount(), flags);
      } else if (m_pData && writer->CompressFromMemory(GetPositionCount(), m_pData, false, 0, 0, 1)) {
        ok = writer->SaveToFile(target, false, flags);
      }
      if (!ok) ShowFailure();
    }
  }
  if (setting > 2 && level > 2 && m_sTypeName.size() > 2 && m_pDataFile) {
    std::string text = "Czy przygotować spakowaną wersję (LZ4e for random access) danych pliku ";
    text += path;
    if (AskYesNo(text)) {
      std::string target;
      PackedVariantName(path, false, &target);
      TCriticalSectionGuard disk(&RandomAccessLZWBuffer::DiskReadLock(), true);
      std::rewind(m_pDataFile);
      if (!WritePackedLz4File(target, m_pDataFile, GetPositionCount() * m_nElementSize, flags)) ShowFailure();
    }
  }
}
