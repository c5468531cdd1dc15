co = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end)
L_StartResolution_Width = co() + string.rep("9", 2)
