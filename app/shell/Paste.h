// Copy and paste of problems, positions and moves as text (no window): the texts
// the copy commands put on the clipboard and the readers of a pasted text.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "solving/Progress.h"

struct TChessProblem;

namespace tavrel::app {

class TBoardView;

// The problem as its file text: "N #n", tags, variants, description, FEN.
std::string CopyProblemText(TChessProblem& problem);
// The copy command's text of position (the start or a position reached by moves):
// the problem's number, a blank and the problem text of that position, with or
// without variants and tags.
std::string CopyPositionText(int32_t number, TChessboard* position, bool variants, bool tags);

// A position reached by moves that would read differently as a problem of its own: an
// en-passant capture the last double step allows, or castling rights that the
// position alone gives but its line has lost (or the other way round).
bool ReadsDifferentlyAlone(const TChessboard* position, const TChessProblem& problem);
// The question asked before such a position is copied.
std::string ReadsDifferentlyQuestion();

// The variants of the problem as text, the main variant first and the others grouped by
// the number of leading moves they share with it (most first), then by name; base (the
// start position, or null while the problem is solved) lets the moves be played for short
// notation and marks.
std::string VariantsToText(const TChessProblem& problem, TChessboard* base, bool withComments, bool shortNotation);
// True when some variant move has a comment.
bool VariantsHaveComments(const TChessProblem& problem);

// A pasted move list cleaned: line breaks and tabs to blanks; "!", "?", "+", "x",
// "#" and parenthesised comments dropped; "..." dropped; move numbers dropped.
std::string CleanPastedMoveText(const std::string& text);
// (A board of 64 squares written without slashes: CheckFenBoard of CollectionSearch.h.)
// White figurine glyphs to K Q R B N, the multiplication sign to ":" (UTF-8 text).
std::string ReplaceFigurineGlyphs(const std::string& text);

// Plays a move list from board; the position after the last move, or null (error
// then holds "Stipulation too low to make all the moves" when the plies ran out).
TChessboard* ApplyPastedMoveText(TChessboard* board, const std::string& text, std::string* error);

struct TPasteOutcome {
  enum class Kind { Failed, Refused, Moves, Fen, FenBoard, PositionId, ProblemText, Composition, Tags };
  Kind kind = Kind::Failed;
  std::string message;         // the box text of a failure or a refusal
  bool castlingOrEnPassantNote = false;  // the FEN held castling or en-passant information
  bool mirrorCastlingNote = false;       // mirroring changed castling possibilities
  bool variantsNotMirrored = false;      // a variant with castling was cut when mirrored
  std::vector<std::string> offeredTags;  // Tags: known tags the problem lacks, to be asked
};

// What a pasted board picture did; the caller shows the boxes.
struct TPictureOutcome {
  bool recognised = false;           // the squares came from the picture
  bool mirrorCastlingNote = false;   // mirroring changed castling possibilities
  bool variantsNotMirrored = false;  // a variant with castling was cut when mirrored
};

// Reads a board picture (32-bit bottom-up pixels) into the start position of view's
// problem: the played moves are dropped and the start position shown. With mirror the
// position, and the problem's variants when it has any, are turned left to right whether
// or not the picture was recognised. The position is left open for editing.
TPictureOutcome PastePicture(TBoardView& view, int width, int height, const uint8_t* pixels, size_t bytes, bool mirror);

// The text copied for a move of the analysed line (index: its place in the line): the
// problem text of the position after it with the plies played and left, or with fenBoard
// the board field of its FEN (only the squares of such a position are known).
std::string AnalysedPositionText(TChessProblem& problem, const TProgressLineCell& cell, int index, bool fenBoard);

// The known tags named in a comma-separated text (blanks cut).
std::set<std::string> CollectKnownTags(const std::string& text, const std::set<std::string>& known);
// "Do you want to add tag/label 'a' ?" or the plural form.
std::string AddTagsQuestion(const std::vector<std::string>& tags, int language);
// "Label added." / "Labels added."
std::string TagsAddedText(size_t count, int language);

// Pastes text into the current problem of view: a move list played on from the shown
// position, else a FEN, a slash-less board, a position id or a problem text as the
// start position (left open in the position setting mode). A text none of these can read
// is tried as a composition of an award or database listing, then as a list of known tags
// (knownTags) the problem lacks: those come back offered, the caller asks and adds them
// (or drops the undo snapshot). A failure restores the moves made before. running: the
// problem is being solved (the paste is refused).
TPasteOutcome PasteText(TBoardView& view, const std::string& text, bool mirror, bool running,
                        const std::set<std::string>* knownTags = nullptr);

}  // namespace tavrel::app
