UTF-8

1 #2
//#TAGS
//#composition
//#miniature
//!VARIANTS
//!{Main variant} Ra1-a6 b7:a6 b6-b7
//!ENDVARIANTS
{
	Description: Paul Morphy. The rook gives itself up so that the b-pawn can deliver mate.
	FEN: kbK5/pp6/1P6/8/8/8/8/R7
	Answer:  Ra1-a6
}

2 #2
//#TAGS
//#game
//!VARIANTS
//!{Main variant} Qb3-b8 Nd7:b8 Rd1-d8
//!ENDVARIANTS
{
	Description: Morphy against the Duke of Brunswick and Count Isouard, Paris 1858: the last two moves of the Opera game.
	FEN: 4kb1r/p2n1ppp/4q3/4p1B1/4P3/1Q6/PPP2PPP/2KR4
	Answer:  Qb3-b8
}

3 #2
//#TAGS
//#game
//!VARIANTS
//!{Main variant} Bc4:f7 Ke8-e7 Nc3-d5
//!ENDVARIANTS
{
	Description: Legall against Saint Brie, Paris 1750: White lets the queen go and mates with the minor pieces.
	FEN: rn1qkbnr/ppp2p1p/3p2p1/4N3/2B1P3/2N5/PPPP1PPP/R1BbK2R
	Answer:  Bc4:f7
}

4 #3
//#TAGS
//#game
//!VARIANTS
//!{Main variant} Qd3-d8 Ke8:d8 Bd2-g5 Kd8-c7 Bg5-d8
//!ENDVARIANTS
{
	Description: Reti against Tartakower, Vienna 1910: a queen sacrifice on d8 followed by a double check.
	FEN: rnb1kb1r/pp3ppp/2p5/4q3/4n3/3Q4/PPPB1PPP/2KR1BNR
	Answer:  Qd3-d8
}
