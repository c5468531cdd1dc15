L_StartResolution_Width = 80
L_StartResolution_Height = = 25
