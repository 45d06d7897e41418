UTF-8

10 #3 NoMirror AllSolutions GUICHECK THREADS 2 Requires KQk Requires KRk
//#TAGS
//#a-tag
//#b-tag
//!VARIANTS
//!{} Qd1-h5 Ke8-e7 Qh5-e5
//!{Main variant} Qd1-h5 Ke8-e7
//!ENDVARIANTS
//@SortIndications: ~e5; 1.Rb1:b7; 2.Qd4+
//@tmpreg=5,folder/file.tmpReg
{
	Description: spaced description
	FEN: 4k3/8/8/8/8/8/4P3/3QK3
	Answer:  Qd1-h5,  Qd1-d8,  0-0
}

11 s#2 AllSolutions StopOn4Sol UsePredefinedSettings
{
	FEN: 4k3/8/8/8/8/8/8/4K2R
	ExpectedSortWhiteMoves:  Ke1-f1,  Rh1-h8
}

13 
{
	FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR
   Moves:     e2-e4 e7-e5 Ng1-f3
}
