function NextChar(c: Char; n: Integer): Char;
begin
  Result := c;
  while n > 0 do begin Result := Succ(Result); n := n - 1; end;
end;
function Flip(b: Boolean; n: Integer): Boolean;
begin
  if n = 0 then Result := b else Result := Flip(not b, n - 1);
end;
begin
  WriteLn(NextChar('a', 25));
  if Flip(True, 7) then WriteLn('T') else WriteLn('F');
end.
