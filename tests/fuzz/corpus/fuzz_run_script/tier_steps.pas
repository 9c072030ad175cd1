procedure Step(var x, y: Integer; d: Integer);
begin
  x := x + d;
  y := y xor x;
  if y > x then y := y - x;
end;

var i, a, b: Integer;
begin
  a := 0;
  b := 0;
  for i := 1 to 2000000 do
  begin
    Step(a, b, i and 15);
    if i mod 500000 = 0 then WriteLn(IntToStr(a));
  end;
  WriteLn(IntToStr(a) + ' ' + IntToStr(b));
end.
