UTF-8

1 #1
{
	FEN: k7/8/1K6/8/8/8/8/7R
	Answer:  Rh1-h8
}

2 #2
{
	FEN: kbK5/pp6/1P6/8/8/8/8/R7
	Answer:  Ra1-a6
}

3 #3 AllSolutions
{
	FEN: 5Q2/8/3K4/4P3/8/7R/8/4k3
	Answer:  Rh3-h2, Rh3-e3, Rh3-d3, Qf8-f7, Qf8-f5, Qf8-f3
}

4 #4
{
	FEN: N7/2N1K3/3Q2p1/8/7k/8/8/8
	Answer:  Qd6-g6
}

5 #2
{
	FEN: 4k3/8/8/8/8/8/8/4K3
}

6 #2
{
	FEN: kbK5/pp6/1P6/8/8/8/8/R7
	Answer:  Ra1-a5
}
