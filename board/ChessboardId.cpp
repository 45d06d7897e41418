#include "board/ChessboardId.h"

#include <cstring>
#include <vector>

#include "board/ChessException.h"

namespace {

constexpr PieceCode ShortCodeToPiece[12] = {WK, BK, WP, BP, WQ, BQ, WR, BR, WB, BB, WN, BN};

int PieceToShortCode(PieceCode c) {
  for (int i = 0; i < 12; ++i)
    if (ShortCodeToPiece[i] == c) return i;
  return -1;
}

char Alphanum6Char(int value) {
  if (value < 10) return static_cast<char>('0' + value);
  if (value < 36) return static_cast<char>('a' + value - 10);
  if (value < 62) return static_cast<char>('A' + value - 36);
  return value == 62 ? '(' : ')';
}

int Alphanum6Value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 36;
  if (c == '(') return 62;
  if (c == ')') return 63;
  return -1;
}

}  // namespace

void TChessboardId::Clear() {
  m_shBitCount = 0;
  std::memset(m_aBits, 0, sizeof m_aBits);
}

void TChessboardId::AppendBit(bool bit) {
  if (m_shBitCount < 0 || m_shBitCount / 8 >= static_cast<int>(sizeof m_aBits))
    throw ChessException("Exception in TChessboardId");
  if (bit) m_aBits[m_shBitCount / 8] |= static_cast<uint8_t>(1u << (m_shBitCount % 8));
  ++m_shBitCount;
}

void TChessboardId::Encode(const PieceCode* board) {
  Clear();
  for (int sq = 0; sq < 64; ++sq) {
    if (board[sq] == Empty) {
      AppendBit(false);
      continue;
    }
    const int code = PieceToShortCode(board[sq]);
    if (code < 0) throw ChessException("Unknown figure code");
    AppendBit(true);
    for (int b = 0; b < 4; ++b) AppendBit((code >> b) & 1);
  }
}

void TChessboardId::Decode(PieceCode* board) const {
  const int count = m_shBitCount < 0 ? 0 : (m_shBitCount > 320 ? 320 : m_shBitCount);
  int pos = 0;
  const auto next = [&]() -> int {
    if (pos >= count) throw ChessException("Wrong chessboard id");
    const int bit = (m_aBits[pos / 8] >> (pos % 8)) & 1;
    ++pos;
    return bit;
  };
  PieceCode out[64];
  for (int sq = 0; sq < 64; ++sq) {
    if (!next()) {
      out[sq] = Empty;
      continue;
    }
    int code = 0;
    for (int b = 0; b < 4; ++b) code |= next() << b;
    if (code >= 12) throw ChessException("Unknown figure short code");
    out[sq] = ShortCodeToPiece[code];
  }
  std::memcpy(board, out, sizeof out);
}

std::string ToAlphanum6(const TChessboardId& id) {
  const int count = id.m_shBitCount < 0 ? 0 : (id.m_shBitCount > 320 ? 320 : id.m_shBitCount);
  std::string text;
  for (int start = 0; start < count; start += 6) {
    int value = 0;
    for (int b = 0; b < 6 && start + b < 320; ++b)
      value |= ((id.m_aBits[(start + b) / 8] >> ((start + b) % 8)) & 1) << b;
    text.push_back(Alphanum6Char(value));
  }
  return text;
}

bool FromAlphanum6(TChessboardId* id, const char* text) {
  id->Clear();
  if (!text) return false;
  try {
    for (const char* p = text; *p; ++p) {
      const int value = Alphanum6Value(*p);
      if (value < 0) return false;
      for (int b = 0; b < 6; ++b) id->AppendBit((value >> b) & 1);
    }
  } catch (const ChessException&) {
    return false;
  }
  return true;
}

std::string ToAlphanum5(const uint8_t* bits, int count) {
  std::string text;
  if (count <= 0 || !bits) return text;
  for (int start = 0; start < count; start += 5) {
    int value = 0;
    for (int b = 0; b < 5 && start + b < count; ++b)
      value |= ((bits[(start + b) / 8] >> ((start + b) % 8)) & 1) << b;
    text.push_back(static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10));
  }
  return text;
}

std::string ToAlphanum5(const TChessboardId& id) {
  const int count = id.m_shBitCount < 0 ? 0 : (id.m_shBitCount > 320 ? 320 : id.m_shBitCount);
  return ToAlphanum5(id.m_aBits, count);
}

std::string LetterCaseBits(const std::string& text) {
  std::vector<uint8_t> bits((text.size() + 7) / 8 + 1, 0);
  int letters = 0;
  for (const char c : text) {
    const bool upper = c >= 'A' && c <= 'Z';
    if (!upper && !(c >= 'a' && c <= 'z')) continue;
    if (upper) bits[letters / 8] |= static_cast<uint8_t>(1u << (letters % 8));
    ++letters;
  }
  return ToAlphanum5(bits.data(), letters);
}

std::string CacheFileNameOf(const TChessboardId& id) {
  const std::string text = ToAlphanum6(id);
  return "SavedTmpSyzygyData/" + text + "." + LetterCaseBits(text) + ".lichess";
}
