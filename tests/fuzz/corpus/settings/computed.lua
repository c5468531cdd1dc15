local w = "160"
L_StartResolution_Width = w
L_StartResolution_Height = math.floor(70.9)
waterlevel = -1.5 L_Fog_Enabled = "0x1" L_Fog_R = 1e2 L_Fog_G = 2^7 L_Fog_B = #"abc"
L_Bloom_Enabled, L_Bloom_Threshold, L_Bloom_High, L_Bloom_Low = 1, 170, ".5", 1/64
L_HDR_Nonlinear_Tonemaping_Enabled = 1 L_Light_Enabled = 0 L_Light_Abmient = math.pi / 4
L_Skip_Menu = 0 view_dist = string.len("xxxxxxxx") * 10 L_Monster_View_Dist = "  40  "
L_Monster_Animation_Frames = setmetatable({}, {__index = function(t, k) return k % 10 == 9 and 0 or 32 end})
L_BombThrowHor = 1 L_BombThrowVert = 1 L_BombThrowTimer = 3
