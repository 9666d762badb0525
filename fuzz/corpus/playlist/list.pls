[playlist]
NumberOfEntries=3
File1=a.mp3
Title1=A
Length1=1
File2=missing
File3=b.wav
