local t = {}
for i = 1, 89 do t[i] = 1 end
L_Monster_Animation_Frames = t
