-- The prototype "Blob": one sprite of the peer scene.
blob = {}

function blob.metadata(id)
  register_event(id, "STEP", "step")
  register_event(id, "DRAW", "draw")
end

function blob.step(id)
  set(id, "frame", (get(id, "frame") + 1) % 64)
end

function blob.draw(id)
  draw_sprite("blob", "spin", get(id, "frame"), get(id, "x"), get(id, "y"), 1, 1)
end
