L_StartResolution_Width = true
