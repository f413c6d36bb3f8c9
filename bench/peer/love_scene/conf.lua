-- The peer scene for LÖVE 11.4: an 800 x 600 window, nothing the scene does not use.
function love.conf(t)
  t.window.width = 800
  t.window.height = 600
  t.window.vsync = 0  -- the scene paces itself at 60 frames a second, as the engine does
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
end
