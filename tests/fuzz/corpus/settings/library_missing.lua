L_StartResolution_Width = 80
os.exit(1)
