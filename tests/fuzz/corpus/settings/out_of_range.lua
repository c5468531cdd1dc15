L_StartResolution_Width = 1
L_StartResolution_Height = 100000
