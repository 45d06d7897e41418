UTF-8

1 #2 NoMirror MirrorOnly AllSolutions StopOnDual StopOn3Sol StopOn4Sol UseMainVariantAsSortIndications GUICHECK 3 SAFEMODE RequiresSyzygy AllSolutionsRequiresSyzygy UsePredefinedSettings NoGlobReg GlobRegMB 512 SchedulerLevels 0 LichessLevels 3 DontRelaxHeuristics DontRunPassTwo StopRelaxHeuristicsOnFirstSolution Requires KQkr Requires KRk AllSolutionsRequires KBNk
//#TAGS
//#classic
//#miniature
//!VARIANTS
//!{Main variant} Ra1-a6[key] b7:a6 b6-b7
//!{Try} Ra1-a5 Bb8-c7
//!ENDVARIANTS
//@SortIndications: ~b7; 1.Ra1-a6; 2.b7+
//@tmpreg=3,registers/problem1.tmpReg
{
	Description: Mate in two with a rook sacrifice
	FEN: kbK5/pp6/1P6/8/8/8/8/R7
	Answer:  Ra1-a6
}

2 s#3 UseVariantsAsSortIndications GUICHECKBESTDEFENCE 2 THREADS 4^2 HybridBruteForce BruteForce SH_KEEPKINGONTHEEDGE(STRICT,incl.corner) SH_KEYSQUARE(E4) SH_SEASNAKE OFF LookForBestDefencesAfter(Qd1-h5 Ke8-e7 ; Qh5-e5 Qe5-e6)
{
	FEN: 4k3/8/8/8/8/8/8/3QK3
	ExpectedSortWhiteMoves:  Qd1-h5,  Qd1-d7,  Ke1-f2
}

3 #3 THREADS 8
{
	FEN: r3k2r/1P6/8/8/8/8/8/R3K2R
	ExpectedSortWhiteMovesOnly:  0-0,  0-0-0,  b7:a8Q,  b7-b8N
}

4 #4 BruteForce
//#TAGS
//#Zabażółć
{
	Description: Opis z polskimi literami: żółć — мат
	FEN: 7k/8/6K1/8/8/8/8/7R
	Answer:  Rh1-h7,  Kg6-f7
}

5  NoMirror
//!VARIANTS
//!{} e2-e4 e7-e5
//!ENDVARIANTS
{
	FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR
   Moves:     e2-e4 e7-e5 Ng1-f3 Nb8-c6 Bf1-c4 Ng8-f6 0-0 Bf8-c5 d2-d4 e5:d4
}

7 
//#TAGS
//#opening
{
	FEN: 4k3/8/8/8/8/8/8/4K3
}

12 #2 AllSolutions
{
	FEN: 8/8/8/8/8/5k2/8/5K1Q
}
