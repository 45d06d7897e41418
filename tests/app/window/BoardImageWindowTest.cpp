// Board pictures drawn by the window's painter and read back by the recognition.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include "board/PieceLetters.h"

#include "app/shell/BoardImage.h"
#include "app/shell/BoardView.h"
#include "app/shell/Paste.h"
#include "problems/Variant.h"
#include "tests/app/ProblemFromFen.h"
#include "app/window/BoardViewWindow.h"
#include "problems/Fen.h"

using namespace tavrel::app;

namespace {

// A diagram of the squares drawn with the board's colours and pieces, with a margin.
wxImage DrawDiagram(const PieceCode squares[64], int square, int margin) {
  const int side = 8 * square + 2 * margin;
  wxBitmap bitmap(side, side, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    for (int s = 0; s < 64; ++s) {
      const int x = margin + square * FileOf(s), y = margin + square * (7 - RankOf(s));
      const TRgb c = (FileOf(s) + RankOf(s)) % 2 == 1 ? LightSquareColour : DarkSquareColour;
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(wxColour(c.r, c.g, c.b)));
      dc.DrawRectangle(x, y, square, square);
      DrawBoardPiece(dc, squares[s], x, y, square);
    }
  }
  return bitmap.ConvertToImage();
}

// 32-bit pixels, bottom-up rows, as a clipboard bitmap holds them.
std::vector<uint8_t> BottomUpPixels(const wxImage& image) {
  const int w = image.GetWidth(), h = image.GetHeight();
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &out[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
      p[0] = image.GetBlue(x, y);
      p[1] = image.GetGreen(x, y);
      p[2] = image.GetRed(x, y);
      p[3] = 0;
    }
  return out;
}

std::string BoardText(const PieceCode* squares) {
  std::string out;
  for (int r = 7; r >= 0; --r) {
    for (int f = 0; f < 8; ++f) {
      const PieceCode c = squares[SquareOf(f, r)];
      const char* letters = " kpbrqn";
      char ch = '.';
      switch (KindOf(c)) {
        case KindKing: ch = 'k'; break;
        case KindPawn: ch = 'p'; break;
        case KindBishop: ch = 'b'; break;
        case KindRook: ch = 'r'; break;
        case KindQueen: ch = 'q'; break;
        case KindKnight: ch = 'n'; break;
        default: break;
      }
      (void)letters;
      if (IsWhitePiece(c)) ch = static_cast<char>(ch - 32);
      out += ch;
    }
    out += '\n';
  }
  return out;
}

void SquaresFromBoardFen(const char* fen, PieceCode squares[64]) {
  std::fill(squares, squares + 64, Empty);
  for (int r = 7, i = 0; r >= 0; --r) {
    int f = 0;
    while (fen[i] && fen[i] != '/') {
      const char c = fen[i++];
      if (c >= '1' && c <= '8')
        f += c - '0';
      else
        squares[SquareOf(f++, r)] = g_aCharToPieceCode[static_cast<unsigned char>(c)];
    }
    if (fen[i] == '/') ++i;
  }
}

// The painter's own diagram read back: the board's edges inside a white margin, every
// empty square, and the pawns and rooks of both colours. (The shape rules are made for
// printed diagram fonts; the painter's king, queen, bishop and knight glyphs are read
// as other pieces, which the position setting mode lets the user correct.)
TEST(BoardImageRecognition, PaintersDiagramReadBack) {
  struct Case {
    const char* fen;
    int square, margin;
  };
  for (const Case& c : {Case{"r6r/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/R6R", 50, 10}, Case{"8/8/3p4/8/2P5/8/8/8", 40, 0},
                        Case{"8/8/8/8/8/8/8/8", 48, 6}, Case{"R6r/1P4p1/8/8/8/8/1p4P1/r6R", 56, 3}}) {
    PieceCode squares[64];
    SquaresFromBoardFen(c.fen, squares);
    const wxImage image = DrawDiagram(squares, c.square, c.margin);
    const std::vector<uint8_t> pixels = BottomUpPixels(image);
    TBoardImage record;
    ASSERT_TRUE(RecogniseBoardImage(record, image.GetWidth(), image.GetHeight(), pixels.data(), pixels.size())) << c.fen;
    EXPECT_EQ(record.left, c.margin);
    EXPECT_EQ(record.right, c.margin + 8 * c.square - 1);
    EXPECT_EQ(BoardText(record.squares), BoardText(squares)) << c.fen;
  }
}

// A picture pasted as mirror: the recognised squares turned left to right, the problem's
// variants with them, the moves played before dropped and the start position shown; a
// picture that is not recognised leaves the squares and still mirrors.
TEST(BoardImageRecognition, PictureOfBoardPastedAsMirror) {
  auto problem = apptest::ProblemFromFen("4k3/8/8/8/8/8/4P3/4K3 w - -", 2);
  TVariant main;
  main.m_wsName = "Main";
  main.m_Moves = {TVariantMove(MakeMove(12, 28), "e2-e4")};
  problem->m_Variants[main.m_wsName] = main;
  TBoardView view;
  view.SetProblem(problem.get());
  PieceCode squares[64];
  SquaresFromBoardFen("r6r/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/R6R", squares);
  const wxImage image = DrawDiagram(squares, 50, 10);
  const std::vector<uint8_t> pixels = BottomUpPixels(image);
  TPictureOutcome outcome = PastePicture(view, image.GetWidth(), image.GetHeight(), pixels.data(), pixels.size(), true);
  EXPECT_TRUE(outcome.recognised);
  EXPECT_FALSE(view.positionConfirmed);
  EXPECT_EQ(problem->m_pCurrent, view.Start());
  PieceCode mirrored[64];
  SquaresFromBoardFen("r6r/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/R6R", mirrored);
  EXPECT_EQ(BoardText(view.Start()->m_aBoard), BoardText(mirrored));
  EXPECT_EQ(problem->m_Variants["Main"].m_Moves[0].m_Move.from, 11);  // e2-e4 became d2-d4
  EXPECT_EQ(problem->m_Variants["Main"].m_Moves[0].m_Move.to, 27);

  const std::vector<uint8_t> blank(64 * 64 * 4, 255);
  outcome = PastePicture(view, 64, 64, blank.data(), blank.size(), true);
  EXPECT_FALSE(outcome.recognised);
  EXPECT_EQ(BoardText(view.Start()->m_aBoard), BoardText(squares));
  EXPECT_EQ(problem->m_Variants["Main"].m_Moves[0].m_Move.from, 12);
}

// Pictures the recognition refuses: sides beyond 16 bits, a short buffer, no board.
TEST(BoardImageRecognition, RefusedPictures) {
  std::vector<uint8_t> pixels(64 * 64 * 4, 255);
  TBoardImage record;
  EXPECT_FALSE(RecogniseBoardImage(record, 64, 64, pixels.data(), pixels.size()));  // blank: no board
  EXPECT_FALSE(RecogniseBoardImage(record, 64, 65, pixels.data(), pixels.size()));  // buffer too short
  EXPECT_FALSE(RecogniseBoardImage(record, 32768, 1, pixels.data(), pixels.size()));
  EXPECT_FALSE(RecogniseBoardImage(record, 1, 40000, pixels.data(), pixels.size()));
  EXPECT_FALSE(RecogniseBoardImage(record, 0, 64, pixels.data(), pixels.size()));
  EXPECT_FALSE(RecogniseBoardImage(record, -64, -64, pixels.data(), pixels.size()));
}

}  // namespace
