// Quicksort of a dynamic array passed by reference, then a checksum.
var a: array of Integer; i, n, seed, sum: Integer;

procedure QSort(var v: array of Integer; lo, hi: Integer);
var i, j, p, t: Integer;
begin
  i := lo; j := hi; p := v[(lo + hi) div 2];
  repeat
    while v[i] < p do i := i + 1;
    while v[j] > p do j := j - 1;
    if i <= j then
    begin
      t := v[i]; v[i] := v[j]; v[j] := t;
      i := i + 1; j := j - 1;
    end;
  until i > j;
  if lo < j then QSort(v, lo, j);
  if i < hi then QSort(v, i, hi);
end;

begin
  n := 200000;
  SetArrayLength(a, n);
  seed := 42;
  for i := 0 to n - 1 do
  begin
    seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
    a[i] := seed mod 1000000;
  end;
  QSort(a, 0, n - 1);
  sum := 0;
  for i := 1 to n - 1 do
    if a[i - 1] <= a[i] then sum := sum + 1;
  WriteLn(IntToStr(sum) + ' ' + IntToStr(a[0]) + ' ' + IntToStr(a[n div 2]) + ' ' + IntToStr(a[n - 1]));
end.
