/* Returns 1 when x is nonzero; otherwise main ends and returns 0. */
int main()
{
	if (x) {
		return 1;
	}
}
