-- The prototype "Thing": its STEP listener counts "hp" up by one a frame.
thing = {}

function thing.metadata(id)
  register_event(id, "STEP", "tick")
end

function thing.tick(id)
  local hp = get(id, "hp") --@tick_get
  set(id, "hp", hp + 1) --@tick_set
end
