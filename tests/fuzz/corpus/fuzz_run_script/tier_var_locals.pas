procedure Report(n: Integer);
begin
  WriteLn('bottom ' + IntToStr(n));
end;
procedure Inner(var x: Integer; n: Integer);
begin
  x := x + n;
  if n = 0 then Report(x) else Inner(x, n - 1);
  x := x * 2;
end;
function Outer(k: Integer): Integer;
var a, b: Integer;
begin
  a := k; b := 7;
  Inner(a, 5);
  Inner(b, 0);
  Result := a * 1000 + b;
end;
var g: Integer;
begin
  g := 1;
  Inner(g, 2);
  WriteLn(IntToStr(Outer(3)) + ' ' + IntToStr(g));
  WriteLn(IntToStr(g));
end.
