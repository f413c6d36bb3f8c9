-- The debugger's test game: a coroutine started with call() that calls a helper, an
-- object whose STEP listener counts its "hp" up, and a failing call at frame 30.
local frames = 0

local function helper(n)
  local doubled = n * 2 --@helper_first
  return doubled --@helper_return
end

function worker()
  local total = 0
  for i = 1, 3 do
    total = total + helper(i) --@worker_call
    coroutine.yield() --@worker_yield
  end
  return total
end

function fails()
  local reason = "deliberate failure"
  error(reason) --@fails
end

function main()
  register_object("Thing", "thing.lua")
  register_script("thing")
  thing_id = instance_create("Thing")
  set(thing_id, "hp", 7)
  call("Main", "worker", 0)
end

function step()
  frames = frames + 1
  if frames == 30 then call("Main", "fails", 0) end
  if frames == 40 then game_exit() end
end

function redraw() end
