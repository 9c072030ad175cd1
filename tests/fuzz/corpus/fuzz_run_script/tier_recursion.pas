function Down(n, d: Integer): Integer;
begin
  if n = 0 then Result := 100 div d
  else Result := Down(n - 1, d) + 1;
end;
function Tak(x, y, z: Integer): Integer;
begin
  if y < x then Result := Tak(Tak(x - 1, y, z), Tak(y - 1, z, x), Tak(z - 1, x, y))
  else Result := z;
end;
function Mix(a: Int64; b: Double; c: Byte): Double;
begin
  c := c + 250; a := a * a - c;
  if b > a then Result := b / 3 else Result := a * b + c;
end;
var i: Integer; s: Double;
begin
  for i := 1 to 20 do s := s + Mix(i * 100000, i / 7, i);
  WriteLn(FloatToStr(s) + ' ' + IntToStr(Tak(9, 6, 3)));
  try
    WriteLn(IntToStr(Down(20, 0)));
  except
    WriteLn('caught');
  end;
  WriteLn(IntToStr(Down(20, 5)));
end.
