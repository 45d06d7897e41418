// fen-check FILE: reads FEN lines (blank lines and lines starting with ';' are skipped),
// prints each position as eight ranks with the side to move, castling rights, en-passant
// square and the FEN written back; a line that cannot be read prints
// "line N: error: <message>" and the tool goes on. Exit code 0 when the file was read,
// 1 when it could not be (a directory among them), 2 for a bad command line.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "board/ChessException.h"
#include "platform/TextEncoding.h"
#include "problems/Fen.h"
#include "board/PieceLetters.h"

namespace {

void PrintPosition(const TFenPosition& fen) {
  const TChessboard* position = fen.Position();
  for (int rank = 7; rank >= 0; --rank) {
    std::string row = std::to_string(rank + 1) + " ";
    for (int file = 0; file < 8; ++file) {
      const PieceCode c = position->m_aBoard[SquareOf(file, rank)];
      row += ' ';
      row += c == Empty ? '.' : g_aPieceCodeToChar[c];
    }
    std::cout << row << '\n';
  }
  std::cout << "   a b c d e f g h\n";
  std::string castling;
  if (IsCastlingAvailable(position, true, true)) castling += 'K';
  if (IsCastlingAvailable(position, true, false)) castling += 'Q';
  if (IsCastlingAvailable(position, false, true)) castling += 'k';
  if (IsCastlingAvailable(position, false, false)) castling += 'q';
  const uint8_t ep = FenEnPassantSquare(position);
  char epText[3] = {'-', 0, 0};
  if (ep != NoSquare) {
    epText[0] = static_cast<char>('a' + FileOf(ep));
    epText[1] = static_cast<char>('1' + RankOf(ep));
  }
  std::cout << "side to move: " << (position->WhiteToMove() ? "White" : "Black") << '\n';
  std::cout << "castling: " << (castling.empty() ? "-" : castling) << '\n';
  std::cout << "en passant: " << epText << '\n';
  std::cout << "FEN: " << fen.Write() << "\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("usage: fen-check FILE\n");
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: fen-check FILE\n");
    return 2;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(argv[1], ec)) {
    std::fprintf(stderr, "fen-check: %s is a directory, not a file of FEN lines\n", argv[1]);
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fen-check: cannot open %s\n", argv[1]);
    return 1;
  }
  std::string line;
  int number = 0, read = 0, failed = 0;
  TFenPosition fen;
  while (std::getline(in, line)) {
    ++number;
    const std::string text(platform::StripCR(line));
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text[first] == ';') continue;
    try {
      fen.Read(text);
      std::cout << "line " << number << ": " << text.substr(first) << '\n';
      PrintPosition(fen);
      ++read;
    } catch (const ChessException& e) {
      std::cout << "line " << number << ": error: " << e.m_strMessage << "\n\n";
      ++failed;
    }
  }
  std::cout << read << " positions read, " << failed << " with errors\n";
  return 0;
}
