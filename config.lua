-- Murkmoor settings. The game reads every key below at start-up and has no
-- defaults: a missing or mistyped key stops it with a message.

-- Console size in character cells at start-up (the start menu offers others).
L_StartResolution_Width = 120
L_StartResolution_Height = 50

-- Height of the water surface; terrain heights run from 0 to 63.75.
waterlevel = 12

-- Fog: 1 fades the distance into the fog colour (red, green, blue 0..255).
L_Fog_Enabled = 1
L_Fog_R = 132
L_Fog_G = 142
L_Fog_B = 150

-- Bloom: 1 makes bright areas glow. Pixels whose brightness (0..255) reaches
-- the threshold glow with the high factor, the rest with the low one; keep
-- both at 1/16 or less so that the glow never overflows.
L_Bloom_Enabled = 1
L_Bloom_Threshold = 170
L_Bloom_High = 0.0625
L_Bloom_Low = 0.012

-- 1: the final colour conversion uses the tone curve (softer highlights).
L_HDR_Nonlinear_Tonemaping_Enabled = 1

-- Lighting: 1 shades the scene by its normals and the explosion lights;
-- the ambient part is the light every surface gets (0..1).
L_Light_Enabled = 1
L_Light_Abmient = 0.6

-- 1: the first start menu is passed over and the game starts at once.
L_Skip_Menu = 0

-- Drawing distance in world units: terrain, objects and fog end here. At
-- most 4096; every unit more slows every frame.
view_dist = 100

-- Monsters within this distance notice the player and hunt.
L_Monster_View_Dist = 40

-- Pictures per animation: one row of ten animations for each of nine sets;
-- sets 0-7 are monsters (animations 0-7 the eight directions they are seen
-- from, 8 their death, the last picture of which is the corpse; 9 unused);
-- set 8 is the player's figure (0-7 the eight walking directions, 8 unused,
-- 9 the throw). At most 32 each; animations that are drawn need at least 1,
-- the others may have 0.
L_Monster_Animation_Frames = {
  8, 8, 8, 8, 8, 8, 8, 8, 6, 0,  -- monster set 0
  8, 8, 8, 8, 8, 8, 8, 8, 6, 0,  -- monster set 1
  8, 8, 8, 8, 8, 8, 8, 8, 6, 0,  -- monster set 2
  8, 8, 8, 8, 8, 8, 8, 8, 6, 0,  -- monster set 3
  8, 8, 8, 8, 8, 8, 8, 8, 6, 0,  -- monster set 4
  8, 8, 8, 8, 8, 8, 8, 8, 6, 0,  -- monster set 5
  8, 8, 8, 8, 8, 8, 8, 8, 6, 0,  -- monster set 6
  8, 8, 8, 8, 8, 8, 8, 8, 6, 0,  -- monster set 7
  8, 8, 8, 8, 8, 8, 8, 8, 0, 6,  -- player figure
}

-- A thrown bomb: speed forward, speed upward, and its fuse in seconds.
L_BombThrowHor = 1.0
L_BombThrowVert = 1.0
L_BombThrowTimer = 2.0
