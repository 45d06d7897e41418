  UTF-8
//!default #3 AllSolutions
// a comment line before the first problem
/* a block
   comment */
11 s#2 ALLSOLUTIONS stopon4sol
{
  FEN: 4k3/8/8/8/8/8/8/4K2R
  SWM: Ke1-f1 Rh1-h8
}
10 #3 nomirror threads 2 onlyifavail KQk GUICHECKBESTDEFENCEANDAUX Requires KRk
//#TAGS
//#b-tag
//#a-tag
//!VARIANTS
//!Qd1-h5 Ke8-e7 Qh5-e5x
//!{Main variant} Qd1-h5+ Ke8-e7
//!ENDVARIANTS
//@SortIndications: 2.Qd4+, ~e5, 1.Rb1:b7
//@tmpreg=5,  folder/file.tmpReg  
{
  Desc:   spaced description   
  W: Ke1, Qd1, e2
  B: Ke8
  SOLUTION: Qd1-h5 Qd1:d8, 0-0
}
13 { fen: 8/8/8/8/8/8/8/8 moves: e2-e4 e7-e5 ng1-f3 }
